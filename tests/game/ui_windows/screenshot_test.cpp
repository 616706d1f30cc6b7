// Every window of the menu drawn headless from its real template and captured to
// <build>/ui_windows/<window>.png (phone and tall phone), so that the screens can be looked at;
// each must draw without a missing sprite or font, with its main control where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/platform/backend.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "game/core/local_save.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

struct Shot {
    const char* window;
    const char* control;  ///< drawn at its centre in the colour below
    engine::Vector3 rgb;  ///< roughly, 0..255
    int width, height;
};

class WindowShots : public WindowsTest, public testing::WithParamInterface<Shot> {
protected:
    static void SetUpTestSuite() { backend = engine::platform::CreateBackend(true, 1536, 2340); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<engine::platform::PlatformBackend> backend;
};

std::string ShotName(const Shot& s) {
    return std::string(s.window) + "_" + std::to_string(s.height);
}
void PrintTo(const Shot& s, std::ostream* os) {
    *os << ShotName(s);
}

TEST_P(WindowShots, DrawsFinished) {
    const Shot& s = GetParam();
    ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
    engine::Screen::SetSize(s.width, s.height);
    BattleMgr::Instance().Init();  // the screen class of this screen
    // Somewhere along the way: level 4, stage 3, with gold, so that every part of a screen shows.
    LocalSave::SetInt(LevelMgr::UNLOCK_LEVEL, 5);
    LocalSave::SetInt(LevelMgr::LEVEL, 4);
    LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 2);
    LocalSave::SetBool("OpenVirate", false);
    CurrencyMgr::Instance().SetCurrentGold(12580);
    InitLevels();
    log.Clear();
    // The main menu under every pop-up, as in the game.
    WindowMgr::Instance().OpenWindow("MainWindow");
    if (std::string(s.window) != "MainWindow") WindowMgr::Instance().OpenWindow(s.window);
    Frames(40);

    const std::filesystem::path dir = std::filesystem::path(POPDOLL_BUILD_DIR) / "ui_windows";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / (ShotName(s) + ".png")).string();
    std::filesystem::remove(file);
    engine::Screen::Capture(file);
    engine::RenderScene(s.width, s.height);
    engine::Renderer::Get().WriteCaptures(s.width, s.height);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    std::string why;
    const engine::render::Image shot = engine::render::ReadImageFile(file, &why);
    ASSERT_FALSE(shot.empty()) << why;
    engine::GameObject* control = Object(s.window, s.control);
    ASSERT_NE(control, nullptr) << s.control;
    // The control's commonest colour (in steps of 32), over its rectangle on the screen; screen
    // pixels and the rows read back both start at the lower left.
    const engine::Rect area = engine::ui::ScreenRect(*control->rectTransform());
    std::map<int, int> counts;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            const std::uint8_t* p = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            ++counts[(p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32];
        }
    ASSERT_FALSE(counts.empty()) << s.control << " is off the screen";
    const int bin =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const engine::Vector3 seen(bin / 64 * 32 + 16, bin / 8 % 8 * 32 + 16, bin % 8 * 32 + 16);
    EXPECT_LT(glm::distance(seen, s.rgb), 60.0f)
        << s.control << " drawn mostly as " << seen.x << "," << seen.y << "," << seen.z;
}

constexpr engine::Vector3 kGreen{70, 190, 70}, kCream{250, 238, 215}, kDark{50, 30, 70};

INSTANTIATE_TEST_SUITE_P(
    Menu, WindowShots,
    testing::Values(Shot{"LoadingWindow", "Root/bg", {58, 34, 96}, 1080, 1920},
                    Shot{"MainWindow", "Root/btnStart", kGreen, 1080, 1920},
                    Shot{"MainWindow", "Root/btnStart", kGreen, 1080, 2340},
                    Shot{"LevelChooseWindow", "Root/SR/Viewport/content/LevelChooseItem", {240, 236, 250}, 1080, 1920},
                    Shot{"PauseWindow", "Root/btnContinue", kGreen, 1080, 1920},
                    Shot{"SettingWindow", "Root/btnSound", kCream, 1080, 1920},
                    Shot{"RateWindow", "Root/bgBlack", kDark, 1080, 1920},
                    Shot{"TipWindow", "Root/bgTip", kDark, 1080, 1920},
                    Shot{"MainWindow", "Root/btnStart", kGreen, 1536, 2048},
                    Shot{"SettingWindow", "Root/btnSound", kCream, 1536, 2048}),
    [](const testing::TestParamInfo<Shot>& p) { return ShotName(p.param); });

}  // namespace
}  // namespace windows_test
