// The game-over windows on the booted game: the dial's zones and swing, the plain and the
// multiplied rewards, the free first reward and the interstitial after it, an abandoned
// advertisement, the reward-level offer every third level, and the reward-level variant.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/ball_cluster.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/doll_info.h"
#include "game/battle/doll_mgr.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/game_over_window.h"
#include "game/ui/shop_window.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/ui/gameover_fixture.h"

namespace {

TEST(Dial, EachZoneLimitBelongsToTheNextZone) {
    struct Case {
        float angle;
        int mul;
    };
    for (const Case& c : {Case{0, 5}, Case{7.4f, 5}, Case{7.5f, 4}, Case{18.4f, 4}, Case{18.5f, 3}, Case{29.4f, 3},
                          Case{29.5f, 2}, Case{36, 2}, Case{37, 2}}) {
        // Only magnitudes are passed in; the swing test takes the absolute value of the arrow's
        // signed angle before it asks for the multiplier.
        EXPECT_EQ(GameOverWindow::DialMultiplier(c.angle), c.mul) << c.angle;
    }
}

using GameOver = gameover_test::GameOverFixture;

// At 55 degrees a second, 300 frames cover 275 degrees. A whole swing from the middle to both ends
// and back takes 160 frames, so both limits are reached wherever the arrow stands when the loop
// starts.
TEST_F(GameOver, TheArrowSwingsBetweenTheLimitsAndTheAmountFollowsIt) {
    WinStage();
    GameOverWindow* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtAddGold->text(), "+500");
    float lo = 0, hi = 0;
    // The arrow's travel in one frame, about 0.917 degrees. It is also the tolerance at the
    // limits, since the arrow moves in whole steps and does not stop exactly on 36.
    const float step = 55.0f / 60.0f;
    for (int i = 0; i < 300; ++i) {
        game.Frame();
        lo = std::min(lo, w->curAngle);
        hi = std::max(hi, w->curAngle);
        // The multiplier must belong to the angle of this same frame; a value left from the frame
        // before would fail where the arrow crosses a zone limit.
        ASSERT_EQ(w->rewardMul, GameOverWindow::DialMultiplier(std::fabs(w->curAngle)));
        // Both sides of the dial pay alike: ×2 at either end, ×5 around the middle.
        if (std::fabs(w->curAngle) >= 29.5f) {
            ASSERT_EQ(w->rewardMul, 2) << w->curAngle;
        }
        if (std::fabs(w->curAngle) < 7.5f) {
            ASSERT_EQ(w->rewardMul, 5) << w->curAngle;
        }
        // The button shows the product without a plus sign, so ×5 reads "2500" and ×2 reads
        // "1000".
        ASSERT_EQ(w->txtADMul->text(), std::to_string(500 * w->rewardMul));
        // The transform may report its rotation a full turn away from curAngle, for example 350
        // against -10. The remainder by 360 folds such a difference to 0.
        ASSERT_NEAR(std::remainder(w->arrowRT->localEulerAngles().z - w->curAngle, 360.0f), 0.0f, 0.05f);
    }
    // The highest angle must come within one step of 36 and go at most one step past it, so
    // between about 35.08 and 36.92. The left side is checked the same way.
    EXPECT_GT(hi, 36.0f - step);
    EXPECT_LE(hi, 36.0f + step);
    EXPECT_LT(lo, -36.0f + step);
    EXPECT_GE(lo, -36.0f - step);
}

TEST_F(GameOver, ThePlainRewardPaysTheBaseGoldAndRestartsWithAnInterstitial) {
    WinStage();
    // The flag works as the test's probe: it is raised by hand, and finding it lowered after the
    // click shows that an interstitial was requested.
    Ads()->isInterTimeReady = true;
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    EXPECT_EQ(Gold(), 500);
    // isReward stays true while the stage's reward is uncollected, so the plain button has to
    // clear it when it pays.
    EXPECT_FALSE(LevelMgr::Instance().isReward);
    EXPECT_FALSE(Ads()->isInterTimeReady);  // the interstitial went out
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
}

// This test depends on the empty store, since the base Prepare writes nothing and the first reward
// is therefore still unused.
TEST_F(GameOver, TheFirstRewardIsFreeAndTheContinueAfterItShowsAnInterstitial) {
    ASSERT_TRUE(LevelMgr::Instance().IsFirstReward());
    WinStage();
    GameOverWindow* w = Window();
    EXPECT_FALSE(w->imgADRT->gameObject()->activeSelf());
    // Without the advertisement icon the caption sits centred at x = 0; SecondReward expects it at
    // 35.5, beside the icon.
    EXPECT_EQ(w->txtADRT->anchoredPosition, engine::Vector2(0, -0.5f));
    game.Frames(10);
    // The multiplier is taken before the click and the payment is compared with it afterwards, so
    // the click has to pay what the dial showed at that moment.
    const int mul = w->rewardMul;
    Ads()->isInterTimeReady = true;
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/adRoot/btnAD")) << game.lastError;
    EXPECT_FALSE(Ads()->hasPendingReward());  // no advertisement
    EXPECT_EQ(Gold(), 500 * mul);
    EXPECT_FALSE(LevelMgr::Instance().IsFirstReward());
    // The default passed here is true, so a key that was never written would fail; the used-up
    // first reward must really be in the store.
    EXPECT_FALSE(LocalSave::GetBool(LevelMgr::FIRST_REWARD, true));
    EXPECT_FALSE(w->btnRestart->gameObject()->activeSelf());
    EXPECT_FALSE(w->arRootRT->gameObject()->activeSelf());
    EXPECT_EQ(w->txtContinueGold->text(), "+" + std::to_string(500 * mul));
    // Collecting the free reward must leave the interstitial alone; only the continue click below
    // may use it.
    EXPECT_TRUE(Ads()->isInterTimeReady);
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnContinue")) << game.lastError;
    EXPECT_FALSE(Ads()->isInterTimeReady);
    EXPECT_FALSE(LevelMgr::Instance().ShowInter());
}

// Prepare runs before the game boots, so start-up already reads the first reward as used and the
// multiplied reward has to ask for an advertisement.
struct SecondReward : GameOver {
    void Prepare() override { LocalSave::SetBool(LevelMgr::FIRST_REWARD, false); }
};

// One click is answered twice, first with "0" for an abandoned video and then with "1" for a paid
// one. The gold has to stay at 0 after the first answer and become 500 times the frozen multiplier
// after the second.
TEST_F(SecondReward, AnAbandonedAdvertisementChangesNothingAndAPaidOneMultiplies) {
    WinStage();
    GameOverWindow* w = Window();
    EXPECT_TRUE(w->imgADRT->gameObject()->activeSelf());
    EXPECT_EQ(w->txtADRT->anchoredPosition, engine::Vector2(35.5f, -0.5f));
    game.Frames(20);
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/adRoot/btnAD")) << game.lastError;
    // The angle is read after the click, which stops the arrow. The 20 frames run after the
    // abandoned video would move a running arrow by about 18 degrees, so an equal angle proves it
    // stayed stopped.
    const float frozen = w->curAngle;
    const int mul = w->rewardMul;
    EXPECT_TRUE(Ads()->hasPendingReward());
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_gameOver);
    Ads()->HandleShowReawrdResult("0");
    game.Frames(20);
    EXPECT_EQ(w->curAngle, frozen);
    EXPECT_EQ(Gold(), 0);
    // The plain reward stays on offer, so a player who leaves the video can still collect the base
    // gold.
    EXPECT_TRUE(w->btnRestart->gameObject()->activeSelf());
    Ads()->HandleShowReawrdResult("1");
    EXPECT_EQ(Gold(), 500 * mul);
    EXPECT_TRUE(w->btnContinue->gameObject()->activeSelf());
    // Continuing after a paid advertisement asks for no interstitial.
    Ads()->isInterTimeReady = true;
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnContinue")) << game.lastError;
    EXPECT_TRUE(Ads()->isInterTimeReady);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
}

TEST_F(GameOver, TheArrowTurnsFiftyFiveDegreesASecondAndTurnsBackPastThirtySix) {
    WinStage();
    GameOverWindow* w = Window();
    ASSERT_NE(w, nullptr);
    // From upright, swinging out to the right.
    w->curAngle = 0;
    w->dir = 1;
    const float step = 55.0f / 60.0f;
    // 39 frames reach 35.75 degrees, the 40th passes 36 and turns the arrow back.
    for (int k = 1; k <= 80; ++k) {
        game.Frame();
        // Frame 40 stands at 36.67 degrees, frame 41 is back at 35.75 and frame 80 returns to 0.
        // The overshoot is kept, not clamped to 36, and the direction flips in the very frame that
        // passes the limit.
        const float expected = k <= 40 ? k * step : (80 - k) * step;
        ASSERT_NEAR(w->curAngle, expected, 1e-3f) << "frame " << k;
        ASSERT_EQ(w->dir, k < 40 ? 1 : -1) << "frame " << k;
    }
}

// The arrow is stopped away from the middle by an abandoned video, and the window is then closed
// and reopened with its reward still uncollected. Opening must reset the angle, direction and
// multiplier left over from the first showing.
TEST_F(SecondReward, ReopeningTheWindowPutsTheArrowUprightAndSwingsItAgain) {
    WinStage();
    GameOverWindow* w = Window();
    game.Frames(50);  // past the right limit and on its way back
    // From upright the arrow turns back on frame 40 and reaches the left limit on frame 120, so
    // after these frames it should be heading left. A direction of -1 is needed here, or the reset
    // to 1 below would prove nothing.
    ASSERT_EQ(w->dir, -1);
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/adRoot/btnAD")) << game.lastError;
    Ads()->HandleShowReawrdResult("0");  // abandoned: the reward is still to be collected
    ASSERT_FALSE(w->showArrowAnim);
    ASSERT_TRUE(LevelMgr::Instance().isReward);
    const float frozen = w->curAngle;
    // An arrow frozen near upright would make the later check for 0 pass without any reset.
    ASSERT_GT(std::fabs(frozen), 1.0f);
    WindowMgr::Instance().CloseWindow("GameOverWindow");
    game.Seconds(0.5f);
    WindowMgr::Instance().OpenWindow("GameOverWindow");
    // No frame runs between opening and these checks, so the reset has to happen in the opening
    // itself and not in the first update.
    EXPECT_TRUE(w->showArrowAnim);
    EXPECT_EQ(w->curAngle, 0.0f);
    EXPECT_EQ(w->dir, 1);
    // The multiplier starts at 1 and takes its value from the dial only when a frame runs: the
    // first step to 0.917 degrees makes it 5.
    EXPECT_EQ(w->rewardMul, 1);
    EXPECT_NEAR(std::remainder(w->arrowRT->localEulerAngles().z, 360.0f), 0.0f, 1e-4f);
    game.Frame();
    EXPECT_NEAR(w->curAngle, 55.0f / 60.0f, 1e-3f);
    EXPECT_EQ(w->rewardMul, 5);
    EXPECT_NEAR(std::remainder(w->arrowRT->localEulerAngles().z - 55.0f / 60.0f, 360.0f), 0.0f, 0.05f);
}

// The last stage of level 2 (not the first reward): the win brings the game to level 3.
struct ThirdLevel : GameOver, testing::WithParamInterface<const char*> {
    void Prepare() override {
        LocalSave::SetInt(LevelMgr::LEVEL, 2);
        LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 4);
        // With the first reward unused the advertisement button would pay for free, and the
        // "Advertisement" case would never go through a video.
        LocalSave::SetBool(LevelMgr::FIRST_REWARD, false);
    }
};

// Both buttons share one path: pay the reward, then open the offer in place of the restart. The
// game therefore stays in the GameOver state, and the raised interstitial flag is left untouched.
TEST_P(ThirdLevel, EitherButtonOffersTheRewardLevelWithoutAnInterstitial) {
    WinStage();
    ASSERT_EQ(LevelMgr::Instance().CurLevel(), 3);
    Ads()->isInterTimeReady = true;
    ASSERT_TRUE(game.Click("GameOverWindow", GetParam())) << game.lastError;
    Ads()->HandleShowReawrdResult("1");  // the advertisement's reward, when one was asked for
    // The plain button has already closed the window by now. After a paid advertisement it is
    // still open with its continue button, which needs one more click.
    if (WindowMgr::Instance().IsOpen("GameOverWindow")) {
        ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnContinue")) << game.lastError;
    }
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("VipEnterWindow"));
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("GameOverWindow"));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    EXPECT_TRUE(Ads()->isInterTimeReady);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ThirdLevel,
                         testing::Values("Root/RewardRoot/btnRestart", "Root/RewardRoot/adRoot/btnAD"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // The index follows the order of the values above, so 0 is the
                             // restart button. The paths themselves cannot serve as names, since
                             // gtest accepts no slashes in them.
                             return param.index == 0 ? std::string("PlainReward") : std::string("Advertisement");
                         });

// The state is switched directly instead of winning a stage, so the reward-level flag and the
// uncollected reward have to be set before the window opens.
TEST_F(GameOver, TheRewardLevelsWindowPaysFiveTimesMoreAndAlwaysRestarts) {
    LevelMgr::Instance().SetIsVip(true);
    LevelMgr::Instance().isReward = true;
    GameStateMgr::Instance().SwitchState(GameState::GameOver);
    game.Frames(1);
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("VipGameOverWindow"));
    // The manager is asked by name and the result is cast without a check, so the name must belong
    // to a window whose class derives from GameOverWindow.
    auto* w = static_cast<GameOverWindow*>(WindowMgr::Instance().GetWindow("VipGameOverWindow"));
    EXPECT_EQ(w->txtAddGold->text(), "+2500");
    EXPECT_EQ(w->rewardMul, 5);
    // The base is 500 × 5 = 2500, and the arrow near the middle multiplies that by 5 again.
    EXPECT_EQ(w->txtADMul->text(), "12500");
    // A ×3 advertisement reward after a reward level adds 7500.
    Send::SendMsg(SendType::AddOverAdReward, {3});
    EXPECT_EQ(Gold(), 7500);
    // Raised again so that the restart button is pressed with a reward outstanding, after the
    // message above has paid one.
    LevelMgr::Instance().isReward = true;
    LevelMgr::Instance().SetCurLevel(6);  // a multiple of 3 does not matter here
    ASSERT_TRUE(game.Click("VipGameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("VipEnterWindow"));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
}

TEST_F(GameOver, TheStripOffersTheCheapestGoldWeaponsAndFollowsTheGold) {
    WinStage();
    GameOverWindow* w = Window();
    ASSERT_EQ(w->itemProxyList.size(), 3u);
    EXPECT_FALSE(w->weaponSelectGO->activeSelf());
    EXPECT_EQ(w->rewardRootRT->anchoredPosition, engine::Vector2(0, 300)) << "the hidden strip leaves the reward high";
    w->SetWeaponSelect(true);
    EXPECT_TRUE(w->weaponSelectGO->activeSelf());
    EXPECT_EQ(w->rewardRootRT->anchoredPosition, engine::Vector2(0, 0));
    w->SetWeaponSelect(false);
    EXPECT_EQ(w->rewardRootRT->anchoredPosition, engine::Vector2(0, 300));
    WeaponChooseItemView& axe = *w->itemProxyList[0];
    EXPECT_EQ(axe.shopItemInfo->refShop.ShopId, 1003);
    EXPECT_EQ(axe.txtCost->text(), "600");
    // The player has no gold yet against a price of 600. The button has to become usable as soon
    // as the gold is added below, with no frame run in between.
    EXPECT_FALSE(axe.btnBuy->interactable());
    CurrencyMgr::Instance().AddGold(600);
    EXPECT_TRUE(axe.btnBuy->interactable());
    // The strip was hidden again above, so the handler is called directly instead of through a
    // click on the screen.
    axe.OnBtnBuyClick();
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), axe.shopItemInfo->WeaponID());
    // A bought weapon is equipped at once, and its entry shows the chosen mark in place of the
    // price.
    EXPECT_TRUE(axe.imgChoose->activeSelf());
    EXPECT_FALSE(axe.moneyGO->activeSelf());
    // Closing forgets the entries; the store button goes to the shop.
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/btnStore")) << game.lastError;
    EXPECT_TRUE(WindowMgr::Instance().IsOpen("ShopWindow"));
    EXPECT_EQ(axe.shopItemInfo, nullptr);
}

TEST_F(GameOver, TheGoldLabelShowsTheBalanceOnReturnFromAPurchaseInTheShop) {
    WinStage();
    GameOverWindow* w = Window();
    // The free first reward is collected, so the window comes back without its reward state.
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/adRoot/btnAD")) << game.lastError;
    game.Seconds(0.5f);
    const std::int64_t paid = Gold();
    // The lowest multiplier on the dial is 2, so the reward is at least 500 × 2 = 1000, enough for
    // the 600 spent below.
    ASSERT_GE(paid, 1000);
    EXPECT_EQ(w->txtGold->text(), std::to_string(paid));

    ASSERT_TRUE(game.Click("GameOverWindow", "Root/btnStore")) << game.lastError;
    game.Frames(2);
    ShopWindow* shop = ShopWindow::Instance();
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("ShopWindow"));
    // Views without an item are passed over. Should no view hold the axe, nothing is bought and
    // the balance check after the loop fails.
    for (auto& view : shop->itemProxyList)
        if (view->itemInfo && view->itemInfo->refShop.ShopId == 1003) view->OnClick();  // the axe, 600
    ASSERT_EQ(Gold(), paid - 600);
    ASSERT_TRUE(game.Click("ShopWindow", "Root/BGRoot/btnClose")) << game.lastError;
    game.Seconds(0.5f);
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("GameOverWindow"));
    EXPECT_EQ(w->txtGold->text(), std::to_string(paid - 600));
}

}  // namespace
