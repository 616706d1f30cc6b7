// Every window of the menu drawn headless from its real template and captured to
// <build>/ui_windows/<window>.png (phone and tall phone), so that the screens can be looked at;
// each must draw without a missing sprite or font, with its main control where it belongs.
#include <gtest/gtest.h>

#include "game/core/local_save.h"
#include "window_shot.h"

namespace windows_test {
namespace {

using WindowShots = WindowShotTest;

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

    const std::string file = Capture(s);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();

    engine::GameObject* control = Object(s.window, s.control);
    ASSERT_NE(control, nullptr) << s.control;
    engine::Vector3 seen;
    ASSERT_TRUE(CommonestColour(file, control, seen)) << s.control;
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
                    Shot{"CheatWindow", "Root/btnRoot/btnGreenScreen", kGreen, 1080, 1920},
                    Shot{"MainWindow", "Root/btnStart", kGreen, 1536, 2048},
                    Shot{"CheatWindow", "Root/btnRoot/btnGreenScreen", kGreen, 1536, 2048},
                    Shot{"SettingWindow", "Root/btnSound", kCream, 1536, 2048}),
    [](const testing::TestParamInfo<Shot>& p) { return ShotName(p.param); });

}  // namespace
}  // namespace windows_test
