// CPU cost of a frame's rendering at 1,500 and 24,000 balls (the demo doll), headless through
// SDL's offscreen driver: collecting the scene's renderers into instanced batches (with the doll
// still, and turning so every ball's world matrix is recomputed, as under physics), and
// collecting plus submitting every draw to GL. Counters show the frame's draw calls, which must
// not grow with the balls. The GPU's own work is waited for outside the timing; note that Mesa's
// llvmpipe runs vertex shaders inside the draw call, so on this machine "submit" includes them.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "engine/base/log.h"
#include "engine/platform/backend.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "tools/demo/demo_scene.h"

namespace {

using namespace engine;

platform::PlatformBackend* Backend() {
    static std::unique_ptr<platform::PlatformBackend> backend = platform::CreateBackend(true, 540, 960);
    return backend.get();
}

Transform* g_doll = nullptr;

/// The demo with about `balls` balls, built once per size.
int BuildScene(int balls) {
    static int built = -1;
    static int count = 0;
    if (built != balls) {
        Scene::ResetForTests();
        GameObject* root = demo::BuildDemoScene(balls);
        count = root->GetComponent<demo::DemoScene>()->ballCount();
        g_doll = root->transform()->Find("Doll");
        built = balls;
    }
    return count;
}

void BM_CollectFrame(benchmark::State& state) {
    const int balls = BuildScene(static_cast<int>(state.range(0)));
    const bool moving = state.range(1) != 0;
    float angle = 0;
    for (auto _ : state) {
        if (moving) g_doll->SetLocalEulerAngles({0, angle += 0.5f, 0});
        std::vector<CameraView> views = CollectScene();
        benchmark::DoNotOptimize(views);
    }
    state.counters["balls"] = balls;
}

void BM_BuildAndSubmitFrame(benchmark::State& state) {
    if (!Backend() || !Backend()->graphicsReady()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int balls = BuildScene(static_cast<int>(state.range(0)));
    const int w = Screen::width(), h = Screen::height();
    RenderScene(w, h);  // first use compiles the driver's shader variants
    glFinish();
    for (auto _ : state) {
        RenderScene(w, h);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["balls"] = balls;
    state.counters["drawCalls"] = Renderer::Get().Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(Renderer::Get().Stats().triangles);
}

BENCHMARK(BM_CollectFrame)
    ->ArgNames({"balls", "moving"})
    ->Args({1500, 0})
    ->Args({1500, 1})
    ->Args({24000, 0})
    ->Args({24000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndSubmitFrame)->Arg(1500)->Arg(24000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Backend();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
