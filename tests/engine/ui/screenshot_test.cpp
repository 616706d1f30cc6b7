// A window made from a template with the game's UI atlas, drawn headless and captured: buttons,
// a filled progress bar, a list of 200 recycled cells scrolled part-way,
// Chinese and English text and an input field being edited. The capture is written to
// <build>/ui_demo.png (and one for the tall phone), so that it can be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/circular_scroll.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_registry.h"

namespace {

using namespace engine;

struct ScreenshotCase {
    const char* name;
    int width, height;
    const char* file;
};

class UiScreenshot : public testing::TestWithParam<ScreenshotCase> {
protected:
    static void SetUpTestSuite() { backend = platform::CreateBackend(true, 1080, 2340); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<platform::PlatformBackend> backend;
};

TEST_P(UiScreenshot, DemoWindowDraws) {
    const ScreenshotCase& c = GetParam();
    ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
    Scene::ResetForTests();
    Time::Reset();
    Input::Reset();
    EventSystem::Current().Reset();
    Screen::SetSize(c.width, c.height);
    const std::filesystem::path assets = std::filesystem::path(POPDOLL_BUILD_DIR) / "assets";
    ASSERT_TRUE(std::filesystem::exists(assets / "Atlas/UI.png")) << "build the popdoll_assets target first";
    Resources::SetRoot(assets);
    RegisterUiComponents();

    int errors = 0;
    const int sink = Log::AddSink([&errors](const LogEntry& e) { errors += e.level == LogLevel::Error; });
    GameObject* root = GameObject::Create("UIRoot", nullptr, true);
    root->AddComponent<Canvas>();
    for (const char* layer : {"Normal", "Modal", "Tips", "System"}) {
        RectTransform* r = GameObject::Create(layer, root->transform(), true)->rectTransform();
        r->SetAnchors({0, 0}, {1, 1});
        r->SetSizeDelta({0, 0});
    }
    const auto text = ReadFileText(std::filesystem::path(POPDOLL_SOURCE_DIR) / "tests/engine/ui/ui_demo_window.json");
    ASSERT_TRUE(text);
    const auto tmpl = Template::Parse(*text, "ui/Win_UiDemo", "ui_demo_window.json");
    GameObject* window = Instantiate(tmpl, root->transform()->Find("Normal"));
    ASSERT_NE(window, nullptr);

    auto* list = window->transform()->Find("Panel/SR")->gameObject()->GetComponent<CircularScroll>();
    list->Init([](GameObject* cell, int id) {
        const bool locked = id > 24;
        cell->transform()->Find("txt")->gameObject()->GetComponent<Text>()->SetText(
            locked ? "" : "第 " + std::to_string(id) + " 关\nLevel " + std::to_string(id));
        cell->transform()->Find("imgDark")->gameObject()->SetActive(locked);
        cell->transform()->Find("imgDark/txtLock")->gameObject()->GetComponent<Text>()->SetText(std::to_string(id));
    });
    list->ShowList(200);
    // Part-way down: row 5 is cut by the top of the view, rows below by the bottom.
    auto* scroll = window->transform()->Find("Panel/SR")->gameObject()->GetComponent<ScrollRect>();
    scroll->content->SetAnchoredPosition({0, 5 * 140.0f + 60});
    list->UpdateCells();

    // Edit the input field (a press anywhere else would end the edit).
    auto* input = window->transform()->Find("Panel/InputField")->gameObject()->GetComponent<InputField>();
    auto centre = [window](const char* path) {
        return ui::ScreenCenter(*window->transform()->Find(path)->gameObject()->rectTransform());
    };
    EventSystem::Current().OnPointerDown(centre("Panel/InputField"));
    EventSystem::Current().OnPointerUp(centre("Panel/InputField"));
    EventSystem::Current().OnTextInput("302");
    for (int i = 0; i < 20; ++i) Scene::Current().RunFrame(Time::fixedDeltaTime);
    EXPECT_TRUE(input->isFocused());
    EXPECT_EQ(input->text(), "302");

    const std::string file = (std::filesystem::path(POPDOLL_BUILD_DIR) / c.file).string();
    std::filesystem::remove(file);
    Screen::Capture(file);
    RenderScene(c.width, c.height);
    Renderer::Get().WriteCaptures(c.width, c.height);
    Log::RemoveSink(sink);
    EXPECT_EQ(errors, 0) << "every sprite and font was found";

    std::string why;
    const render::Image shot = render::ReadImageFile(file, &why);
    ASSERT_FALSE(shot.empty()) << why;
    EXPECT_EQ(shot.width, c.width);
    EXPECT_EQ(shot.height, c.height);
    // The list made no more cells than the view can show, and they are the ids in view.
    EXPECT_LE(list->createdCount(), list->MaxVisibleCells());
    const auto cells = list->visibleCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().first, 16) << "rows 0–4 scrolled out of view";
    EXPECT_EQ(cells.back().first - cells.front().first + 1, static_cast<int>(cells.size()));
    // The progress bar: lit fill at a third of its length, the bare trough past 62%.
    const Rect bar = ui::ScreenRect(*window->transform()->Find("Panel/fillBg/imgFill")->gameObject()->rectTransform());
    auto pixel = [&shot](float x, float y) {
        const std::uint8_t* p =
            &shot.rgba[(static_cast<std::size_t>(y) * shot.width + static_cast<std::size_t>(x)) * 4];
        return Vector3(p[0], p[1], p[2]);
    };
    const Vector3 filled = pixel(bar.x + bar.width * 0.3f, bar.y + bar.height * 0.5f);
    const Vector3 bare = pixel(bar.x + bar.width * 0.8f, bar.y + bar.height * 0.5f);
    EXPECT_GT(glm::distance(filled, bare), 60.0f) << "fill " << filled.x << "," << filled.y << "," << filled.z
                                                  << " trough " << bare.x << "," << bare.y << "," << bare.z;
}

INSTANTIATE_TEST_SUITE_P(Ui, UiScreenshot,
                         testing::Values(ScreenshotCase{"Phone", 1080, 1920, "ui_demo.png"},
                                         ScreenshotCase{"PhoneX", 1080, 2340, "ui_demo_phonex.png"}),
                         [](const testing::TestParamInfo<ScreenshotCase>& p) { return std::string(p.param.name); });

}  // namespace
