// The offers on the booted game: the new weapon after the level that brings it (unlocked by any
// button, and only once the loading screen is gone), the trial on level 1, the reward level with
// its doll growing with its window, abandoned advertisements, and the dimming behind each offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/ui/canvas.h"
#include "game/core/object_pool.h"
#include "game/ui/anim_text.h"
#include "game/ui/offer_windows.h"
#include "tests/game/ui/gameover_fixture.h"

namespace {

using gameover_test::GameOverFixture;

// The members are plain values that derived fixtures change in their constructors. gtest
// constructs the fixture before SetUp calls Prepare, so the changed values reach the store before
// the game boots and reads them.
struct Offer : GameOverFixture {
    int level = 1;
    bool showNew = false, showTry = false;
    void Prepare() override {
        LocalSave::SetInt(LevelMgr::LEVEL, level);
        LocalSave::SetBool(LevelMgr::SHOW_NEW_WEAPON, showNew);
        LocalSave::SetBool(LevelMgr::SHOW_TRY_WEAPON, showTry);
    }
    static bool IsOpen(const char* w) { return WindowMgr::Instance().IsOpen(w); }
};

// Both flags are raised so that the two offers compete; the new weapon has to win and leave the
// trial pending.
struct NewWeaponOffer : Offer {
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
    ShopItemInfo* nerf = ShopMgr::Instance().FindByWeapon(w->WeaponID);
    ASSERT_NE(nerf, nullptr);
    // The window holds a weapon id while the shop and the save keys use shop ids. The entry found
    // here is 1005, which is why the stored key checked below ends in that number.
    EXPECT_EQ(nerf->refShop.ShopId, 1005);
    EXPECT_TRUE(w->adRoot->activeSelf());
    EXPECT_FALSE(w->getRoot->activeSelf());
    // An offer's panel scales in when it opens, so the clicks wait for 30 frames, half a second.
    game.Frames(30);

    // An abandoned advertisement leaves the offer open.
    ASSERT_TRUE(game.Click("NewWeaponWindow", "Root/bgBlack/ADRoot/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_newWeapon);
    Ads()->HandleShowReawrdResult("0");
    EXPECT_TRUE(IsOpen("NewWeaponWindow"));
    EXPECT_EQ(nerf->ItemState(), ShopItemState::Lock);

    // Declining unlocks the weapon just as the video does, stores the unlock and equips the
    // weapon; the video is not a condition for having it.
    ASSERT_TRUE(game.Click("NewWeaponWindow", "Root/bgBlack/ADRoot/btnSkip")) << game.lastError;
    EXPECT_FALSE(IsOpen("NewWeaponWindow"));
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_TRUE(LocalSave::GetBool("UnLockShopItemId1005", false));
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), nerf->WeaponID());
    EXPECT_FALSE(LevelMgr::Instance().IsShowNewWeapon());
    // Answering one offer uses up only its own flag, so the trial can still come later.
    EXPECT_TRUE(LevelMgr::Instance().IsShowTryWeapon());
}

// The loop watches each frame for the loading screen and the offer being visible together. The
// menu state is reached while the loading screen is still fading, so the state alone cannot tell
// when the offer may open.
TEST_F(NewWeaponOffer, WaitsUntilTheLoadingScreenHasFadedOut) {
    // Back to the menu through the loading screen, the offer still pending.
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // The message ends the loading state and brings the game back to the menu.
    Send::SendMsg(SendType::RestartGame);
    const BaseWindow* loading = WindowMgr::Instance().GetWindow("LoadingWindow");
    ASSERT_NE(loading, nullptr);
    int fadingOverTheMenu = 0;
    // The limit of 120 frames ends the loop if the offer never opens, and the assertion after it
    // then reports that.
    for (int frame = 0; frame < 120 && !IsOpen("NewWeaponWindow"); ++frame) {
        game.Frame();
        const bool loadingShown = loading->gameObject()->activeSelf();
        if (loadingShown && GameStateMgr::Instance().curState == GameState::Main) ++fadingOverTheMenu;
        EXPECT_FALSE(loadingShown && IsOpen("NewWeaponWindow")) << "both shown on frame " << frame;
    }
    // Without enough frames in which the menu state and the loading screen overlap, the check
    // inside the loop would pass without having tested anything.
    EXPECT_GT(fadingOverTheMenu, 10) << "the loading screen fades out once the menu is up";
    ASSERT_TRUE(IsOpen("NewWeaponWindow"));
    EXPECT_FALSE(loading->gameObject()->activeSelf());
    EXPECT_FALSE(IsOpen("MainWindow"));
    EXPECT_EQ(ShopMgr::Instance().FindByWeapon(NewWeaponWindow::Instance()->WeaponID)->refShop.ShopId, 1005);
}

// No new weapon comes with level 3, yet the flag for one is raised, which is the case where
// start-up has to drop it.
struct NoNewWeapon : Offer {
    NoNewWeapon() {
        level = 3;
        showNew = showTry = true;
    }
};

// The raised new-weapon flag is cleared without a window, and the trial is not opened in its
// place; its own flag stays raised for later.
TEST_F(NoNewWeapon, ClearsTheNewWeaponFlagAndOpensTheMenuWithoutTheTrial) {
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_FALSE(IsOpen("NewWeaponWindow"));
    EXPECT_FALSE(IsOpen("TryWeaponWindow"));
    EXPECT_FALSE(LevelMgr::Instance().IsShowNewWeapon());
    EXPECT_TRUE(LevelMgr::Instance().IsShowTryWeapon());
}

// The level stays at the base value of 1, and only the trial is pending.
struct TrialOffer : Offer {
    TrialOffer() { showTry = true; }
};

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
    // The trial is tied to the level it was granted on, here 1, and this number decides when the
    // weapon goes back.
    EXPECT_EQ(axe->TryLevel(), 1);
    EXPECT_TRUE(axe->IsTry());
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), 1017);
    // Lending does not unlock: the weapon is equipped, but its shop entry, 1006, must not be
    // stored as owned.
    EXPECT_FALSE(LocalSave::GetBool("UnLockShopItemId1006", false));
    EXPECT_FALSE(LevelMgr::Instance().IsShowTryWeapon());
}

// The player owns the axe and holds it on the last stage of level 1 when the trial is offered.
struct TrialOnTheLastStage : TrialOffer {
    // The base writes come first and these add to them. The fourth stage value puts the player on
    // the last stage, so a single win completes level 1. The unlock key uses the axe's shop id,
    // 1003, while the weapon in use is stored by its weapon id, 1009.
    void Prepare() override {
        TrialOffer::Prepare();
        LocalSave::SetInt(LevelMgr::STAGE_LEVEL, 4);
        LocalSave::SetBool("UnLockShopItemId1003", true);
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, kAxe);
    }
    // These are weapon ids; the shop sells 1009 as entry 1003 and 1017 as entry 1006.
    static constexpr int kAxe = 1009, kFlyingAxe = 1017;
    // Goes from the battle to the menu through the loading state without winning. It returns void
    // because gtest's ASSERT macros can be used only in such functions.
    void Restart() {
        GameStateMgr::Instance().SwitchState(GameState::Loading);
        Send::SendMsg(SendType::RestartGame);
        game.Seconds(0.3f);
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    }
};

// Follows one trial from start to end: lent, kept over a restart on the same level, taken back
// after the level is won, and finally bought. The weapon held before is stored when the trial
// begins, which lets the game return to it later.
TEST_F(TrialOnTheLastStage, TheTrialLastsItsLevelThenThePreviousWeaponIsBackAndTheLentOneForSale) {
    ASSERT_TRUE(IsOpen("TryWeaponWindow"));
    game.Frames(30);
    ASSERT_TRUE(game.Click("TryWeaponWindow", "Root/bgBlack/btnAD")) << game.lastError;
    Ads()->HandleShowReawrdResult("1");
    ASSERT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
    EXPECT_EQ(LocalSave::GetInt("TRY_BACK_WEAPON1006", 0), kAxe);
    // Back to the menu from the battle: still level 1, still lent.
    Restart();
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);

    WinStage();
    // The win has already moved the level on to 2, but the weapon is checked only after the
    // restart below, when the next level is being set up.
    ASSERT_EQ(LevelMgr::Instance().CurLevel(), 2);
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    game.Seconds(0.3f);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
    // The returned weapon has to be stored too, or the next start would equip the lent one again.
    EXPECT_EQ(LocalSave::GetInt(WeaponMgr::USE_WEAPON, 0), kAxe);
    ShopItemInfo* lent = ShopMgr::Instance().FindByWeapon(kFlyingAxe);
    EXPECT_EQ(lent->ItemState(), ShopItemState::Lock);
    EXPECT_FALSE(lent->IsTry());
    // The default of -1 tells a missing key from a cleared one; the end of the trial must write 0.
    EXPECT_EQ(LocalSave::GetInt("TRY_LEVEL1006", -1), 0);
    // The full price is added on top of the plain reward, so the purchase cannot fail for lack of
    // gold. The former trial must not block it, and buying equips the weapon.
    CurrencyMgr::Instance().AddGold(lent->GetCost());
    EXPECT_EQ(lent->TryUnLockItem(), UnLockItemResult::Success);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
}

// The program was left mid-trial and started again: the weapon held before the trial is still
// known, and it is given back on the first build when the trial's level was already won.
struct StoredTrial : TrialOnTheLastStage {
    int storedLevel = 1;
    // Order matters, because these writes replace what the base stored: the level becomes
    // storedLevel and the weapon in use becomes the lent one. The offer's flag is lowered so that
    // the trial window does not open over the menu.
    void Prepare() override {
        TrialOnTheLastStage::Prepare();
        LocalSave::SetBool(LevelMgr::SHOW_TRY_WEAPON, false);
        LocalSave::SetInt(LevelMgr::LEVEL, storedLevel);
        LocalSave::SetInt("TRY_LEVEL1006", 1);
        LocalSave::SetInt("TRY_BACK_WEAPON1006", kAxe);
        LocalSave::SetInt(WeaponMgr::USE_WEAPON, kFlyingAxe);
    }
};
// The trial belongs to level 1 and the stored level is 2, so it has already run out at start-up.
// It is storedLevel that has to change, since Prepare writes it over the value taken from level.
struct StoredTrialPastItsLevel : StoredTrial {
    StoredTrialPastItsLevel() { storedLevel = 2; }
};

TEST_F(StoredTrial, GivesThePreviousWeaponBackWhenItsLevelIsWon) {
    // Still on level 1, so the boot has to keep the lent weapon; the win then completes that
    // level.
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kFlyingAxe);
    WinStage();
    ASSERT_TRUE(game.Click("GameOverWindow", "Root/RewardRoot/btnRestart")) << game.lastError;
    game.Seconds(0.3f);
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
}

// Nothing is played here: the checks run straight after the boot, so start-up alone has to return
// the axe and clear the trial.
TEST_F(StoredTrialPastItsLevel, GivesThePreviousWeaponBackAtStartUp) {
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), kAxe);
    EXPECT_EQ(ShopMgr::Instance().FindByWeapon(kFlyingAxe)->TryLevel(), 0);
}

// Unlike the new weapon, a declined trial gives nothing: the default weapon stays in use and no
// trial level is set. The offer is still used up and does not come back.
TEST_F(TrialOffer, SkipOnlyCloses) {
    game.Frames(30);
    ASSERT_TRUE(game.Click("TryWeaponWindow", "Root/bgBlack/btnSkip")) << game.lastError;
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_EQ(WeaponMgr::Instance().UseWeaponID(), WeaponMgr::DEFAULT_WEAPON);
    EXPECT_EQ(ShopMgr::Instance().FindByWeapon(1017)->TryLevel(), 0);
    EXPECT_FALSE(LevelMgr::Instance().IsShowTryWeapon());
}

struct VipOffer : Offer {
    // Opens the offer over a closed menu and runs 60 frames, one second, so that the panel has
    // finished scaling in. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    VipEnterWindow* Open() {
        WindowMgr::Instance().CloseWindow("MainWindow");
        WindowMgr::Instance().OpenWindow("VipEnterWindow");
        game.Frames(60);
        EXPECT_TRUE(IsOpen("VipEnterWindow"));
        return VipEnterWindow::Instance();
    }
};

// The raw doll pointer is kept across the closing on purpose: the doll goes back to the pool
// instead of being destroyed, so it can be compared with the one shown on reopening.
TEST_F(VipOffer, ShowsTheRewardDollInTheSceneAndCountsToTheReward) {
    VipEnterWindow* w = Open();
    engine::GameObject* doll = w->itemGO.Get();
    ASSERT_NE(doll, nullptr);
    EXPECT_TRUE(doll->activeInHierarchy());
    EXPECT_EQ(doll->layer(), 0);  // drawn by the scene's camera
    EXPECT_EQ(w->txtGold->text(), "+2500");
    // Reopened, the label already holds the reward.
    WindowMgr::Instance().CloseWindow("VipEnterWindow");
    game.Frames(30);
    // Closing must clear the window's handle as well as switch the doll off, so that the window no
    // longer refers to an object the pool may hand out again.
    EXPECT_EQ(w->itemGO.Get(), nullptr);
    EXPECT_FALSE(doll->activeSelf());  // back in the pool
    WindowMgr::Instance().OpenWindow("VipEnterWindow");
    game.Frames(1);
    // Only one frame has run since the window reopened, so the full amount shows that the label
    // did not begin counting again from a lower number.
    EXPECT_EQ(w->txtGold->text(), "+2500");
    EXPECT_EQ(w->itemGO.Get(), doll);  // the same doll from the pool
}

// The doll's height on screen in pixels; 0 while it is not drawn.
float ScreenHeight(const engine::GameObject& doll) {
    if (!doll.activeInHierarchy()) return 0;
    float lo = 1e9f, hi = -1e9f;
    for (const engine::Transform* t : doll.GetComponentsInChildren<engine::Transform>()) {
        const float y = GameHarness::ScreenPoint(t->position()).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return hi - lo;
}

// Samples the window's scale and the doll's height on each opening frame, then measures the doll
// at rest and compares every sample with that. The doll is drawn by the scene's camera, so it does
// not get the window's scale from the canvas drawing and has to follow it separately.
TEST_F(VipOffer, TheDollGrowsWithItsWindowAndIsFullSizeOnlyOnceOpen) {
    WindowMgr::Instance().CloseWindow("MainWindow");
    WindowMgr::Instance().OpenWindow("VipEnterWindow");
    VipEnterWindow* w = VipEnterWindow::Instance();
    ASSERT_NE(w->itemGO.Get(), nullptr);
    const engine::GameObject& doll = *w->itemGO.Get();
    EXPECT_EQ(ScreenHeight(doll), 0) << "not drawn on the frame the window starts opening";
    struct Step {
        float windowScale, height;
    };
    std::vector<Step> opening;
    // Ends when the window reaches full scale, or after 30 frames if it never does.
    for (int frame = 0; frame < 30 && w->transform()->localScale().x < 1; ++frame) {
        game.Frame();
        opening.push_back({w->transform()->localScale().x, ScreenHeight(doll)});
    }
    game.Frames(5);
    const float full = ScreenHeight(doll);
    ASSERT_GT(full, 100) << "open, the doll stands in its frame";
    // Fewer than ten samples would mean the window opened too abruptly for the comparison to say
    // much about growth.
    ASSERT_GE(opening.size(), 10u);
    // Left in, this sample could equal the full height and fail the strict comparison below.
    opening.pop_back();  // the window's last step reaches full size
    for (std::size_t i = 0; i < opening.size(); ++i) {
        SCOPED_TRACE(i);
        // With a full height of 200 pixels and the window at half scale, the doll may measure at
        // most 102; the 2 pixels allow for small differences.
        EXPECT_LE(opening[i].height, opening[i].windowScale * full + 2) << "no larger than its window";
        EXPECT_LT(opening[i].height, full);
    }
    // The upper bounds alone would also accept a doll that stays hidden until the end, so the
    // middle sample has to show it already drawn.
    EXPECT_GT(opening[opening.size() / 2].height, 0) << "it grows with the window, not after it";
}

TEST_F(VipOffer, AMissingDollTemplateShowsTheFirstRewardDoll) {
    // No reward doll template exists for level 98, so the window has to fall back on another one,
    // and the object's name tells which was used.
    LevelMgr::Instance().SetCurCreateLevel(98);
    VipEnterWindow* w = Open();
    ASSERT_NE(w->itemGO.Get(), nullptr);
    EXPECT_EQ(w->itemGO->name(), "UIDoll3001(Clone)");
}

// The two counters show which message the window sends and how often. An abandoned video may send
// neither, and skipping must send its own exactly once, close the offer and go on to loading.
TEST_F(VipOffer, AnAbandonedVideoKeepsTheOfferAndSkipPassesOverTheRewardLevel) {
    int skipped = 0, entered = 0;
    Send::RegisterMsg(SendType::SkipVipLevel, {this, 1, [&](const MsgArgs&) { ++skipped; }});
    Send::RegisterMsg(SendType::EnterVipLevel, {this, 2, [&](const MsgArgs&) { ++entered; }});
    Open();
    ASSERT_TRUE(game.Click("VipEnterWindow", "Root/bgBlack/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_enterVip);
    Ads()->HandleShowReawrdResult("0");
    EXPECT_TRUE(IsOpen("VipEnterWindow")) << "an abandoned video leaves the offer open";
    EXPECT_EQ(entered, 0);
    ASSERT_TRUE(game.Click("VipEnterWindow", "Root/bgBlack/btnSkip")) << game.lastError;
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_FALSE(IsOpen("VipEnterWindow"));
}

// The counterpart of skipping: the paid video sends the enter message once, never the skip
// message, and closes the offer.
TEST_F(VipOffer, APaidVideoEntersTheRewardLevel) {
    int skipped = 0, entered = 0;
    Send::RegisterMsg(SendType::SkipVipLevel, {this, 1, [&](const MsgArgs&) { ++skipped; }});
    Send::RegisterMsg(SendType::EnterVipLevel, {this, 2, [&](const MsgArgs&) { ++entered; }});
    Open();
    ASSERT_TRUE(game.Click("VipEnterWindow", "Root/bgBlack/btnAD")) << game.lastError;
    EXPECT_EQ(Ads()->aDType, ADType::rewarded_video_enterVip);
    EXPECT_EQ(entered, 0) << "not before the video is paid";
    Ads()->HandleShowReawrdResult("1");
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_FALSE(IsOpen("VipEnterWindow"));
}

// The dimming behind an offer covers the whole screen from the frame the offer starts opening,
// while its panel scales in from nothing.
struct Dimming {
    const char* window;
    const char* shade;  ///< below the window
};
// gtest finds this function through the type's namespace and prints the window and path in its
// output instead of the raw bytes of the struct.
void PrintTo(const Dimming& d, std::ostream* os) {
    *os << d.window << ":" << d.shade;
}
// Offer already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
struct OfferDimming : Offer, testing::WithParamInterface<Dimming> {};

// The shade is a child of the panel that scales, so it has to make up for the parent's scale to
// keep covering the screen. Frame 0 is checked before any update has run, which catches a
// correction that comes one frame late.
TEST_P(OfferDimming, CoversTheScreenFromTheFirstFrame) {
    WindowMgr::Instance().CloseWindow("MainWindow");
    WindowMgr::Instance().OpenWindow(GetParam().window);
    const BaseWindow* w = WindowMgr::Instance().GetWindow(GetParam().window);
    ASSERT_NE(w, nullptr);
    const engine::Transform* shade = w->transform()->Find(GetParam().shade);
    ASSERT_NE(shade, nullptr);
    const auto* image = shade->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    const engine::Rect screen{0, 0, 540, 960};
    const engine::RectTransform& rect = *shade->gameObject()->rectTransform();
    int stepped = 0;
    // These are frame numbers counted from the opening, not steps: the loop advances by 0, 1, 1
    // and 3 frames.
    for (const int frame : {0, 1, 2, 5}) {
        SCOPED_TRACE(frame);
        game.Frames(frame - stepped);
        stepped = frame;
        // Once the panel is at full scale the shade would fit without any correction, so each
        // sample has to be taken while the panel is still smaller.
        EXPECT_LT(w->transform()->localScale().x, 1) << "the panel is still scaling in";
        // The canvases are rebuilt by hand so that the node looked up next reflects the current
        // transforms, even at frame 0.
        engine::Canvas::RebuildAll();
        const engine::UiNode* node = engine::ui::CanvasOf(*shade)->NodeOf(image);
        ASSERT_NE(node, nullptr) << "drawn";
        // As drawn and hit, and as the helpers that place things on screen see it.
        for (const engine::Rect& r :
             {engine::ui::TransformRect(node->toScreen, rect.rect()), engine::ui::ScreenRect(rect)}) {
            // Half a pixel is allowed for rounding in the scaling and its correction.
            EXPECT_NEAR(r.x, screen.x, 0.5f);
            EXPECT_NEAR(r.y, screen.y, 0.5f);
            EXPECT_NEAR(r.width, screen.width, 0.5f);
            EXPECT_NEAR(r.height, screen.height, 0.5f);
        }
    }
}

// The window names alone make the test names unique. The shade paths could not, since "Mask"
// occurs twice and "Root/shade" holds a slash, which gtest rejects.
INSTANTIATE_TEST_SUITE_P(Offers, OfferDimming,
                         testing::Values(Dimming{"NewWeaponWindow", "Mask"}, Dimming{"TryWeaponWindow", "Mask"},
                                         Dimming{"VipEnterWindow", "Root/shade"}),
                         [](const testing::TestParamInfo<Dimming>& p) { return std::string(p.param.window); });

}  // namespace
