// The game-over, shop and offer windows drawn headless from their real templates and captured to
// <build>/ui_windows/<window>_<height>.png, so that the screens can be looked at; each must draw
// without a missing sprite or font, with its main control where it belongs in its colour.
#include <gtest/gtest.h>

#include "game/core/local_save.h"
#include "game/economy/shop_mgr.h"
#include "game/refdata/ref_data_mgr.h"
#include "game/ui/offer_windows.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/ui/window_shot.h"

namespace windows_test {
namespace {

using RewardShots = WindowShotTest;

TEST_P(RewardShots, DrawsFinished) {
    const Shot& s = GetParam();
    ASSERT_TRUE(backend && backend->graphicsReady()) << "no OpenGL ES 3 context for the headless backend";
    engine::Screen::SetSize(s.width, s.height);
    BattleMgr::Instance().Init();
    // Level 4 with some gold and the first reward used up, so every part of a screen shows.
    LocalSave::SetInt(LevelMgr::LEVEL, 4);
    LocalSave::SetBool(LevelMgr::FIRST_REWARD, false);
    CurrencyMgr::Instance().SetCurrentGold(1250);
    RefDataMgr::Instance().InitBasic();
    WeaponMgr::Instance() = WeaponMgr();
    WeaponMgr::Instance().Init();
    ShopMgr::Instance() = ShopMgr();
    ShopMgr::Instance().Init();
    InitLevels();
    LevelMgr::Instance().isReward = true;
    LevelMgr::Instance().SetIsVip(std::string(s.window) == "VipGameOverWindow");
    log.Clear();
    WindowMgr::Instance().OpenWindow(s.window);
    if (std::string(s.window) == "NewWeaponWindow") NewWeaponWindow::Instance()->SetData(1003);
    if (std::string(s.window) == "TryWeaponWindow") TryWeaponWindow::Instance()->SetData(1017);
    Frames(40);

    const std::string file = Capture(s);
    for (const std::string& e : log.errors)
        // The reward doll of level 1 has no template of its own: the first reward doll stands in.
        EXPECT_NE(e.find("UIDoll"), std::string::npos) << e;

    engine::GameObject* control = Object(s.window, s.control);
    ASSERT_NE(control, nullptr) << s.control;
    engine::Vector3 seen;
    ASSERT_TRUE(CommonestColour(file, control, seen)) << s.control;
    EXPECT_LT(glm::distance(seen, s.rgb), 70.0f)
        << s.control << " drawn mostly as " << seen.x << "," << seen.y << "," << seen.z;
}

constexpr engine::Vector3 kOrange{250, 170, 60}, kEntry{140, 130, 150};

INSTANTIATE_TEST_SUITE_P(Reward, RewardShots,
                         testing::Values(Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 2340},
                                         Shot{"GameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1536, 2048},
                                         Shot{"VipGameOverWindow", "Root/RewardRoot/adRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"ShopWindow", "Root/BGRoot/BG/SR", kEntry, 1080, 1920},
                                         Shot{"ShopWindow", "Root/BGRoot/BG/SR", kEntry, 1536, 2048},
                                         Shot{"NewWeaponWindow", "Root/bgBlack/ADRoot/btnAD", kOrange, 1080, 1920},
                                         Shot{"TryWeaponWindow", "Root/bgBlack/btnAD", kOrange, 1080, 1920},
                                         Shot{"VipEnterWindow", "Root/bgBlack/btnAD", kOrange, 1080, 1920}),
                         [](const testing::TestParamInfo<Shot>& p) { return ShotName(p.param); });

}  // namespace
}  // namespace windows_test
