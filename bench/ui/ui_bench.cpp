// The UI's per-frame cost on a screenful of windows: twelve windows of forty rectangles each
// (images, labels, buttons) over the four layers, plus a recycling list of 200 cells. Measures
// the layout walk, one raycast through everything, and collecting the draw calls (no GL).
#include <benchmark/benchmark.h>

#include "engine/render/canvas2d.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace {

using namespace engine;

// Creates a child object with a RectTransform, which the true argument asks for, then sets its
// size and anchored position. The object belongs to the scene, so the returned pointer is good
// only until the scene is reset.
RectTransform* Box(const char* name, Transform* parent, Vector2 at, Vector2 size) {
    RectTransform* r = GameObject::Create(name, parent, true)->rectTransform();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(at);
    return r;
}

// Builds the measured UI in its constructor and resets the scene both before and after, so each
// benchmark run starts from the same objects. canvas points into that scene and must not be used
// once the UiScene is gone.
struct UiScene {
    Canvas* canvas = nullptr;
    UiScene() {
        Scene::ResetForTests();
        Screen::SetSize(1080, 1920);
        GameObject* root = GameObject::Create("UIRoot", nullptr, true);
        canvas = &root->AddComponent<Canvas>();
        RectTransform* layers[4];
        for (int i = 0; i < 4; ++i) {
            layers[i] = GameObject::Create("Layer", root->transform(), true)->rectTransform();
            layers[i]->SetAnchors({0, 0}, {1, 1});
            layers[i]->SetSizeDelta({0, 0});
        }
        // w % 4 deals the windows out evenly, three to a layer. All of them sit at the same place,
        // so they overlap and a ray through the middle has many candidates.
        for (int w = 0; w < 12; ++w) {
            RectTransform* window = Box("Win", layers[w % 4], {0, 0}, {640, 1000});
            window->gameObject()->AddComponent<Image>();
            // Thirteen buttons of three rectangles each (button, label, icon) plus the window's
            // own image make the forty. Rows are 70 apart and 60 high, with centres from -450 to
            // 390, so they stay inside the window's 1000 units.
            for (int i = 0; i < 13; ++i) {
                RectTransform* button = Box("btn", window, {0, -450.0f + i * 70}, {300, 60});
                button->gameObject()->AddComponent<Image>();
                button->gameObject()->AddComponent<Button>();
                RectTransform* label = Box("Text", button, {0, 0}, {280, 50});
                label->gameObject()->AddComponent<Text>().SetText("开始游戏 Start");
                Box("icon", button, {-120, 0}, {40, 40})->gameObject()->AddComponent<Image>();
            }
        }
        RectTransform* sr = Box("SR", layers[0], {0, 0}, {600, 800});
        sr->gameObject()->AddComponent<Image>();
        ScrollRect& scroll = sr->gameObject()->AddComponent<ScrollRect>();
        scroll.content = Box("content", sr, {0, 0}, {600, 100});
        CircularScroll& list = sr->gameObject()->AddComponent<CircularScroll>();
        // Three columns of 180 with two gaps of 10 take 560 of the 600 width. 200 cells make 67
        // rows, far more than the 800 height can show.
        list.columns = 3;
        list.cellSize = {180, 200};
        list.spacing = {10, 10};
        list.cellFactory = [](Transform* parent) {
            GameObject* cell = GameObject::Create("cell", parent, true);
            cell->AddComponent<Image>();
            return cell;
        };
        // Comes last, once the columns, cell size, spacing and factory that describe the list are
        // set.
        list.ShowList(200);
    }
    ~UiScene() { Scene::ResetForTests(); }
};

void BM_LayoutWalk(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        scene.canvas->Rebuild();
        benchmark::DoNotOptimize(scene.canvas->nodes().size());
    }
    state.counters["nodes"] = static_cast<double>(scene.canvas->nodes().size());
}
BENCHMARK(BM_LayoutWalk)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    UiScene scene;
    // Laid out once outside the loop, so the timing covers the raycast alone.
    scene.canvas->Rebuild();
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations don't pay for growing it
        // again.
        hits.clear();
        scene.canvas->Raycast({540, 960}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_CollectDraws(benchmark::State& state) {
    UiScene scene;
    Canvas2D out;
    scene.canvas->Rebuild();
    for (auto _ : state) {
        out.Begin(1080, 1920);
        scene.canvas->Draw(out);
        benchmark::DoNotOptimize(out.triangleCount());
        // Drops the collected draws so that the next Begin starts a new frame; this cost is part
        // of the timing.
        out.Discard();
    }
}
BENCHMARK(BM_CollectDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
