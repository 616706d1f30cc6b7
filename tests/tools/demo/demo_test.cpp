// The demo in a headless run, driven through the frame's platform and render stages: the
// screenshot shows the scene (not the clear colour) and the Chinese title in glyphs, and a
// scripted tap on the button clicks it and pulses the haptics.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/time.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"
#include "engine/platform/screenshots.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tools/demo/demo_scene.h"

namespace demo_test {
namespace {

using namespace engine;

struct DemoTest : testing::Test {
    void SetUp() override {
        Scene::ResetForTests();
        Time::Reset();
        Input::Reset();
        backend = platform::CreateBackend(true, 540, 960);
        ASSERT_TRUE(backend && backend->graphicsReady()) << "the headless backend needs Mesa's EGL";
        root = demo::BuildDemoScene();
        demo = root->GetComponent<demo::DemoScene>();
    }
    void TearDown() override {
        stages.reset();
        Scene::ResetForTests();
        backend.reset();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Scene::Current().RunFrame(Time::fixedDeltaTime);
    }
    std::unique_ptr<platform::PlatformBackend> backend;
    std::unique_ptr<platform::FrameStages> stages;
    GameObject* root = nullptr;
    demo::DemoScene* demo = nullptr;
};

TEST_F(DemoTest, ScreenshotShowsTheSceneAndTheChineseTitle) {
    const auto file = std::filesystem::temp_directory_path() / ("popdoll_demo_" + std::to_string(::getpid()) + ".png");
    platform::ScreenshotSchedule shots;
    shots.Add(9, file.string());
    stages = std::make_unique<platform::FrameStages>(Scene::Current(), *backend, nullptr, &shots);
    Run(9);
    EXPECT_EQ(Renderer::Get().Stats().framesRendered, 0) << "headless frames without a screenshot are not drawn";
    Run(1);
    EXPECT_EQ(Renderer::Get().Stats().framesRendered, 1);

    const render::Image shot = render::ReadImageFile(file.string());
    std::filesystem::remove(file);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);
    EXPECT_NEAR(demo->ballCount(), 1500, 150);

    // The middle of the screen is the doll and the arena, not the camera's clear colour.
    const Color clear = Camera::main()->backgroundColor;
    auto at = [&](int x, int y) { return &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4]; };
    int cleared = 0, total = 0;
    for (int y = 380; y < 580; ++y)
        for (int x = 170; x < 370; ++x, ++total) {
            const std::uint8_t* p = at(x, y);
            if (std::abs(p[0] - clear.r * 255) < 4 && std::abs(p[1] - clear.g * 255) < 4 &&
                std::abs(p[2] - clear.b * 255) < 4)
                ++cleared;
        }
    EXPECT_EQ(cleared, 0) << "of " << total;

    // The Chinese title drew its six glyphs, and light text pixels lie inside its rectangle.
    EXPECT_EQ(demo->chineseLabelGlyphs(), 6);
    const Rect label = demo->chineseLabelRect();
    int text = 0, area = 0;
    for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.height); ++y)
        for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.width); ++x, ++area) {
            const std::uint8_t* p = at(x, y);
            if (p[0] > 235 && p[1] > 230 && p[2] > 200) ++text;  // the title's warm white; the sky is darker
        }
    EXPECT_GT(text, area / 50) << "of " << area << " pixels";
}

TEST_F(DemoTest, ScriptedTapClicksTheButtonAndPulsesHaptics) {
    Haptics::ResetCount();
    const Rect button = demo->buttonRect();
    const float x = button.x + button.width / 2, y = button.y + button.height / 2;
    platform::InputScript script;
    ASSERT_TRUE(script.Parse("2 tap " + std::to_string(x) + " " + std::to_string(y) + "\n" +  // on the button
                             "5 tap 5 900\n" +                                                // elsewhere
                             "8 down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                             "9 drag 5 5\n10 up 5 5\n"))  // pressed, then slid off before lifting
        << script.ErrorReport();
    stages = std::make_unique<platform::FrameStages>(Scene::Current(), *backend, &script, nullptr);
    Run(12);
    EXPECT_EQ(demo->clicks(), 1);
    EXPECT_EQ(Haptics::pulseCount(), 1);
}

}  // namespace
}  // namespace demo_test
