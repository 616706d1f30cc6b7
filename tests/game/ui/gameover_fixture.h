// The booted game for the game-over and offer windows: a fresh install (or a stored position),
// a stage won by knocking every ball of the doll off, and the host's advertising component.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/ball_cluster.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/game_over_window.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

namespace gameover_test {

struct GameOverFixture : testing::Test {
    GameHarness game;

    void SetUp() override {
        ShopMgr::Instance() = ShopMgr();
        WeaponMgr::Instance() = WeaponMgr();
        Prepare();
        game.Boot();
    }
    void TearDown() override { ShopMgr::Instance() = ShopMgr(); }
    /// Stored values written before start-up reads them (the store is fresh and in memory).
    virtual void Prepare() {}

    /// Start the battle, knock every ball off, and wait for the game-over window.
    void WinStage() {
        GameHarness& g = game;
        ASSERT_TRUE(g.Click("MainWindow", "Root/btnStart")) << g.lastError;
        ASSERT_TRUE(g.KnockOffEveryBall());
        g.Seconds(1.6f);
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
        ASSERT_TRUE(
            WindowMgr::Instance().IsOpen(LevelMgr::Instance().IsVip() ? "VipGameOverWindow" : "GameOverWindow"));
    }
    static GameOverWindow* Window() { return GameOverWindow::Instance(); }
    static Assets::VantorSdk::AdManager* Ads() { return Assets::VantorSdk::AdManager::Instance(); }
    static std::int64_t Gold() { return CurrencyMgr::Instance().CurrentGold(); }
};

}  // namespace gameover_test
