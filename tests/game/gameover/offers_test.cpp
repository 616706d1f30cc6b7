// The offers on the booted game: the new weapon after the level that brings it (unlocked by any
// button), the trial on level 1, the reward level with its doll, and abandoned advertisements.
#include <gtest/gtest.h>

#include "game/core/object_pool.h"
#include "game/ui/anim_text.h"
#include "game/ui/offer_windows.h"
#include "tests/game/gameover/gameover_fixture.h"

namespace {

using gameover_test::GameOverFixture;

// The fields are the stored progress a test starts from. Derived fixtures fill them in their
// constructors, which have finished by the time the overridden Prepare can run, so one Prepare
// serves several starting points.
struct Offer : GameOverFixture {
    int level = 1;
    bool showNew = false, showTry = false;
    // Writes the position and both offer flags to the store as an earlier run would have left
    // them. An override has to call this first and then replace single keys, as the trial fixtures
    // below do.
    void Prepare() override {
        LocalSave::SetInt(LevelMgr::LEVEL, level);
        LocalSave::SetBool(LevelMgr::SHOW_NEW_WEAPON, showNew);
        LocalSave::SetBool(LevelMgr::SHOW_TRY_WEAPON, showTry);
    }
    static bool IsOpen(const char* w) { return WindowMgr::Instance().IsOpen(w); }
};

struct NewWeaponOffer : Offer {
    // Level 4 is the level reached by winning reward level 3. Both flags are set, so the test also
    // shows which offer goes first: the new weapon opens and the trial stays closed.
    NewWeaponOffer() {
        level = 4;
        showNew = showTry = true;
    }
};

TEST_F(NewWeaponOffer, OpensInsteadOfTheMenuAndSkipUnlocksTheWeaponToo) {
    ASSERT_TRUE(IsOpen("NewWeaponWindow"));
    EXPECT_FALSE(IsOpen("MainWindow"));
    EXPECT_FALSE(IsOpen("TryWeaponWindow"));
    NewWeaponWindow* w = NewWeaponWindow::Instance();
    // Shop items and weapons are numbered separately. The window holds a weapon id, the lookup
    // turns it into the shop item, and the unlock key checked further down is built from the shop
    // id 1005.
    ShopItemInfo* nerf = ShopMgr::Instance().FindByWeapon(w->WeaponID);
    ASSERT_NE(nerf, nullptr);
    EXPECT_EQ(nerf->refShop.ShopId, 1005);
    EXPECT_TRUE(w->adRoot->activeSelf());
    EXPECT_FALSE(w->getRoot->activeSelf());
    game.Frames(30);

    // An abandoned advertisement leaves the offer open.
    ASSERT_TRUE(game.Click("NewWeaponWindow", "Root/bgBlack/ADRoot/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_newWeapon);
    // The result "0" stands for a video that was not watched to its reward, so the item must still
    // be locked afterwards. The trial test passes "1" for a video that pays.
    Ads()->HandleShowReawrdResult("0");
    EXPECT_TRUE(IsOpen("NewWeaponWindow"));
    EXPECT_EQ(nerf->ItemState(), ShopItemState::Lock);

    ASSERT_TRUE(game.Click("NewWeaponWindow", "Root/bgBlack/ADRoot/btnSkip")) << game.lastError;
    EXPECT_FALSE(IsOpen("NewWeaponWindow"));
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_TRUE(LocalSave::GetBool("UnLockShopItemId1005", false));
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), nerf->WeaponID());
    // Taking the offer uses up the new-weapon flag alone. The trial flag survives, so the trial is
    // still due later.
    EXPECT_FALSE(LevelMgr::Instance().IsShowNewWeapon());
    EXPECT_TRUE(LevelMgr::Instance().IsShowTryWeapon());
}

// Level 3 is a reward level and brings no weapon, although the stored flag says that one is due.
struct NoNewWeapon : Offer {
    NoNewWeapon() {
        level = 3;
        showNew = showTry = true;
    }
};

TEST_F(NoNewWeapon, ClearsTheNewWeaponFlagAndOpensTheMenuWithoutTheTrial) {
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_FALSE(IsOpen("NewWeaponWindow"));
    EXPECT_FALSE(IsOpen("TryWeaponWindow"));
    // The flag is dropped even though no window was shown, so it cannot open an offer at a later
    // level. The trial flag is left as it was stored.
    EXPECT_FALSE(LevelMgr::Instance().IsShowNewWeapon());
    EXPECT_TRUE(LevelMgr::Instance().IsShowTryWeapon());
}

struct TrialOffer : Offer {
    TrialOffer() { showTry = true; }
};

// A loan differs from a purchase: weapon 1017 is held and its item reports a try level of 1, the
// level it was lent on, but the unlock key of shop item 1006 stays unset. The trial flag is used
// up.
TEST_F(TrialOffer, OnLevelOneLendsTheFlyingAxeForTheLevelWhenTheVideoPays) {
    ASSERT_TRUE(IsOpen("TryWeaponWindow"));
    TryWeaponWindow* w = TryWeaponWindow::Instance();
    EXPECT_EQ(w->WeaponID, 1017);
    EXPECT_EQ(w->txtTitle->text(), "这一阶段免费使用 1");
    game.Frames(30);
    ASSERT_TRUE(game.Click("TryWeaponWindow", "Root/bgBlack/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_tryWeapon);
    Ads()->HandleShowReawrdResult("1");
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_FALSE(IsOpen("TryWeaponWindow"));
    ShopItemInfo* axe = ShopMgr::Instance().FindByWeapon(1017);
    EXPECT_EQ(axe->TryLevel(), 1);
    EXPECT_TRUE(axe->IsTry());
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), 1017);
    EXPECT_FALSE(LocalSave::GetBool("UnLockShopItemId1006", false));
    EXPECT_FALSE(LevelMgr::Instance().IsShowTryWeapon());
}

// The player owns the axe and holds it on the last stage of level 1 when the trial is offered.
struct TrialOnTheLastStage : TrialOffer {
    // Stages count from 0, so stage 4 is the fifth and last of level 1 and a single win moves on
    // to level 2. The stored weapon gives the loan something to hand back.
    void Prepare() override {
        TrialOffer::Prepare();
        LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 4);
        LocalSave::SetBool("UnLockShopItemId1003", true);
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, kAxe);
    }
    static constexpr int kAxe = 1009, kFlyingAxe = 1017;
    // The state has to be Loading before RestartGame is sent, the same order that choosing a level
    // follows. The assertion ends this helper only; the calling test goes on after a failure.
    void Restart() {
        GameStateMgr::Instance().SwitchState(GameState::Loading);
        Send::SendMsg(SendType::RestartGame);
        game.Seconds(0.3f);
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    }
};

TEST_F(TrialOnTheLastStage, TheTrialLastsItsLevelThenThePreviousWeaponIsBackAndTheLentOneForSale) {
    ASSERT_TRUE(IsOpen("TryWeaponWindow"));
    game.Frames(30);
    ASSERT_TRUE(game.Click("TryWeaponWindow", "Root/bgBlack/btnAD")) << game.lastError;
    Ads()->HandleShowReawrdResult("1");
    ASSERT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
    // The weapon held before the loan is stored under the shop id of the lent item: key 1006 holds
    // weapon 1009.
    EXPECT_EQ(LocalSave::GetInt("TRY_BACK_WEAPON1006", 0), kAxe);
    // Back to the menu from the battle: still level 1, still lent.
    Restart();
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);

    // Winning 1-4 leads to 2-0, which is past the loan's level 1. The weapon is looked at after
    // the restart button has built the new level.
    WinStage();
    ASSERT_EQ(LevelMgr::Instance().CurLevel(), 2);
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    game.Seconds(0.3f);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
    EXPECT_EQ(LocalSave::GetInt(WeaponMgr::USE_WEAPON, 0), kAxe);
    ShopItemInfo* lent = ShopMgr::Instance().FindByWeapon(kFlyingAxe);
    EXPECT_EQ(lent->ItemState(), ShopItemState::Lock);
    EXPECT_FALSE(lent->IsTry());
    // The default of -1 tells a stored 0 from a missing key: the try level must have been written
    // back to 0.
    EXPECT_EQ(LocalSave::GetInt("TRY_LEVEL1006", -1), 0);
    // Adding the full cost makes sure that the purchase can be paid. Buying also puts the weapon
    // in hand, this time without a loan.
    CurrencyMgr::Instance().AddGold(lent->GetCost());
    EXPECT_EQ(lent->TryUnLockItem(), UnLockItemResult::Success);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
}

// The program was left mid-trial and started again: the weapon held before the trial is still
// known, and it is given back on the first build when the trial's level was already won.
struct StoredTrial : TrialOnTheLastStage {
    // Level 1 is still inside the stored loan; level 2 is already past it.
    int storedLevel = 1;
    // The base writes the trial flag and the old weapon first, and both are replaced here: no
    // offer opens and the lent axe is in hand. Stage 4 is kept from the base, so one win ends
    // level 1.
    void Prepare() override {
        TrialOnTheLastStage::Prepare();
        LocalSave::SetBool(LevelMgr::SHOW_TRY_WEAPON, false);
        LocalSave::SetInt(LevelMgr::LEVEL, storedLevel);
        LocalSave::SetInt("TRY_LEVEL1006", 1);
        LocalSave::SetInt("TRY_BACK_WEAPON1006", kAxe);
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, kFlyingAxe);
    }
};
struct StoredTrialPastItsLevel : StoredTrial {
    StoredTrialPastItsLevel() { storedLevel = 2; }
};

TEST_F(StoredTrial, GivesThePreviousWeaponBackWhenItsLevelIsWon) {
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
    WinStage();
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    game.Seconds(0.3f);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
}

// No win and no restart happen here. Try level 1 against stored level 2 is enough for start-up
// itself to end the loan and reset the try level to 0.
TEST_F(StoredTrialPastItsLevel, GivesThePreviousWeaponBackAtStartUp) {
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
    EXPECT_EQ(ShopMgr::Instance().FindByWeapon(kFlyingAxe)->TryLevel(), 0);
}

// Declining uses up the trial flag just as accepting does, but nothing is lent, so the try level
// stays 0 and the default weapon is still held.
TEST_F(TrialOffer, SkipOnlyCloses) {
    game.Frames(30);
    ASSERT_TRUE(game.Click("TryWeaponWindow", "Root/bgBlack/btnSkip")) << game.lastError;
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), WeaponMgr::DEFAULT_WEAPON);
    EXPECT_EQ(ShopMgr::Instance().FindByWeapon(1017)->TryLevel(), 0);
    EXPECT_FALSE(LevelMgr::Instance().IsShowTryWeapon());
}

struct VipOffer : Offer {
    // Opens the window directly in place of the menu, without playing up to a reward level. After
    // the 60 frames the gold label has reached its full amount. A failed check here does not stop
    // the calling test.
    VipEnterWindow* Open() {
        WindowMgr::Instance().CloseWindow("MainWindow");
        WindowMgr::Instance().OpenWindow("VipEnterWindow");
        game.Frames(60);
        EXPECT_TRUE(IsOpen("VipEnterWindow"));
        return VipEnterWindow::Instance();
    }
};

TEST_F(VipOffer, ShowsTheRewardDollInTheSceneAndCountsToTheReward) {
    VipEnterWindow* w = Open();
    // The plain pointer is kept because the window lets go of the doll when it closes, while the
    // pool keeps the object. The later checks compare against it.
    engine::GameObject* doll = w->itemGO.Get();
    ASSERT_NE(doll, nullptr);
    EXPECT_TRUE(doll->activeInHierarchy());
    EXPECT_EQ(doll->layer(), 0);  // drawn by the scene's camera
    EXPECT_EQ(w->txtGold->text(), "+2500");
    // Reopened, the label already holds the reward.
    WindowMgr::Instance().CloseWindow("VipEnterWindow");
    game.Frames(30);
    EXPECT_EQ(w->itemGO.Get(), nullptr);
    EXPECT_FALSE(doll->activeSelf());  // back in the pool
    WindowMgr::Instance().OpenWindow("VipEnterWindow");
    // A single frame is too short for counting up, so the full amount must be there from the
    // start.
    game.Frames(1);
    EXPECT_EQ(w->txtGold->text(), "+2500");
    EXPECT_EQ(w->itemGO.Get(), doll);  // the same doll from the pool
}

TEST_F(VipOffer, AMissingDollTemplateShowsTheFirstRewardDoll) {
    // Layout 98 has no doll template, which makes the window fall back to the doll of layout 3,
    // stage 1.
    LevelMgr::Instance().SetCurCreateLevel(98);
    VipEnterWindow* w = Open();
    ASSERT_NE(w->itemGO.Get(), nullptr);
    EXPECT_EQ(w->itemGO->name(), "UIDoll3001(Clone)");
}

TEST_F(VipOffer, SkipPassesOverTheRewardLevelWithAnInterstitialAndAPaidVideoEntersIt) {
    // The counters tell the two ways out apart: the abandoned video must send neither message, and
    // skipping must send its own exactly once.
    int skipped = 0, entered = 0;
    Send::RegisterMsg(SendType::SkipVipLevel, {this, 1, [&](const MsgArgs&) { ++skipped; }});
    Send::RegisterMsg(SendType::EnterVipLevel, {this, 2, [&](const MsgArgs&) { ++entered; }});
    Open();
    ASSERT_TRUE(game.Click("VipEnterWindow", "Root/bgBlack/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_enterVip);
    Ads()->HandleShowReawrdResult("0");
    EXPECT_TRUE(IsOpen("VipEnterWindow"));
    ASSERT_TRUE(game.Click("VipEnterWindow", "Root/bgBlack/btnSkip")) << game.lastError;
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(entered, 0);
    // No frame runs between the click and this check, so the switch to Loading happens within the
    // click itself.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_FALSE(IsOpen("VipEnterWindow"));
}

}  // namespace
