// The shop on the booted game with the shipped tables: a fresh install's states, gold, level and
// advertisement unlocks, the price switch, unlock-all, the gold offers, the trial offer and a
// trial's end, the new-weapon pick, and the shop window's entries, return target and handlers.
#include <gtest/gtest.h>

#include <set>

#include "engine/base/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/battle/battle_mgr.h"
#include "game/core/local_save.h"
#include "game/core/tool_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/shop_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/ad_manager.h"
#include "game/ui/shop_window.h"
#include "game/ui/window_mgr.h"
#include "game/weapons/weapon_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

// Fixture with a game that is constructed but not yet booted, plus shortcuts into the managers.
// The tests name entries by shop id, while the weapon in use is a weapon id; the two are different
// numbers, as with knife entry 1001 and weapon 1005.
struct Shop : testing::Test {
    GameHarness game;

    void SetUp() override {
        // Both managers are singletons that outlive a test, so they are replaced before Boot fills
        // them; otherwise unlocks from an earlier test would still be in memory.
        ShopMgr::Instance() = ShopMgr();
        WeaponMgr::Instance() = WeaponMgr();
    }
    void TearDown() override { ShopMgr::Instance() = ShopMgr(); }
    void Boot() { game.Boot(); }

    // Returns a reference into the manager's list, so it must not be kept once the list is
    // replaced. ADD_FAILURE records the error without leaving the function, and the first entry is
    // returned just to have something valid; this needs a list that is not empty.
    static ShopItemInfo& Entry(int shopId) {
        for (ShopItemInfo& item : ShopMgr::Instance().itemInfoList)
            if (item.refShop.ShopId == shopId) return item;
        ADD_FAILURE() << "no shop entry " << shopId;
        return ShopMgr::Instance().itemInfoList.front();
    }
    static int InUse() { return WeaponMgr::Instance().UseWeaponID(); }
    static std::int64_t Gold() { return CurrencyMgr::Instance().CurrentGold(); }
    static void SetGold(std::int64_t gold) {
        CurrencyMgr::Instance().SetCurrentGold(gold);
        // SetCurrentGold stores the amount without announcing it, so the change is sent separately
        // for whatever listens to the balance.
        CurrencyMgr::Instance().GoldChange();
    }
    static void SetLevel(int level) { LevelMgr::Instance().SetCurLevel(level); }
};

TEST_F(Shop, AFreshInstallOwnsTheKnifeAndHasItInUse) {
    Boot();
    // Fixes the size first, so that the loop below cannot pass on an empty or partly filled list.
    ASSERT_EQ(ShopMgr::Instance().itemInfoList.size(), 20u);
    EXPECT_EQ(InUse(), WeaponMgr::DEFAULT_WEAPON);
    EXPECT_EQ(Entry(1001).WeaponID(), 1005);
    EXPECT_EQ(Entry(1001).ItemState(), ShopItemState::InUse);
    // The unlock is saved under a key that ends in the shop id, not the weapon id.
    EXPECT_TRUE(LocalSave::GetBool("UnLockShopItemId1001", false));
    for (const ShopItemInfo& item : ShopMgr::Instance().itemInfoList) {
        if (item.refShop.ShopId == 1001) continue;
        EXPECT_EQ(item.ItemState(), ShopItemState::Lock) << item.refShop.ShopId;
    }
}

TEST_F(Shop, GoldBuysAtTheSwitchedPriceAndNotACoinLess) {
    Boot();
    ShopMgr::Instance().remoteOverride = RemoteData{};
    // With the switch at 1 the rifle costs three times its table price: 800 becomes 2400.
    ShopMgr::Instance().remoteOverride->weaponPrice = 1;
    ShopItemInfo& rifle = Entry(1004);
    ASSERT_EQ(rifle.refShop.Cost, 800);
    EXPECT_EQ(rifle.GetCost(), 2400);

    // One coin short: the attempt must fail, leave the 2399 untouched and keep the entry locked.
    SetGold(2399);
    EXPECT_FALSE(rifle.CanUnLock());
    EXPECT_EQ(rifle.TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_EQ(Gold(), 2399);
    EXPECT_EQ(rifle.ItemState(), ShopItemState::Lock);

    SetGold(2400);
    EXPECT_EQ(rifle.TryUnLockItem(), UnLockItemResult::Success);
    // A purchase does several things at once: it takes 2400 from 2400, saves the unlock and puts
    // the weapon in use, which moves the knife from InUse to CanUse.
    EXPECT_EQ(Gold(), 0);
    EXPECT_TRUE(LocalSave::GetBool("UnLockShopItemId1004", false));
    EXPECT_EQ(InUse(), rifle.WeaponID());
    EXPECT_EQ(rifle.ItemState(), ShopItemState::InUse);
    EXPECT_EQ(Entry(1001).ItemState(), ShopItemState::CanUse);
    // Owned: a tap only chooses it again.
    EXPECT_EQ(Entry(1001).TryUnLockItem(), UnLockItemResult::Unlocked);
    EXPECT_EQ(InUse(), 1005);

    // With the switch at 0 entry 1003 costs 600, the same price that the shop window shows when
    // there is no override.
    ShopMgr::Instance().remoteOverride->weaponPrice = 0;
    EXPECT_EQ(Entry(1003).GetCost(), 600);
}

TEST_F(Shop, ALevelEntryUnlocksForFreeOnceItsLevelIsReached) {
    Boot();
    ShopItemInfo& spear = Entry(1007);
    ASSERT_EQ(spear.refShop.Stage, 5);
    // Plenty of gold, so that the level alone can be the reason for the refusal, and so that the
    // balance at the end shows that nothing was charged.
    SetGold(100000);
    SetLevel(4);
    EXPECT_FALSE(spear.CanUnLock());
    EXPECT_EQ(spear.TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_EQ(spear.ItemState(), ShopItemState::Lock);
    // The limit is inclusive: the entry asks for stage 5 and opens at level 5, not after it.
    SetLevel(5);
    EXPECT_EQ(spear.TryUnLockItem(), UnLockItemResult::Success);
    EXPECT_EQ(Gold(), 100000);
    EXPECT_EQ(spear.ItemState(), ShopItemState::InUse);
}

TEST_F(Shop, UnlockAllMakesEveryEntryUsableUntilItIsTurnedOff) {
    Boot();
    // The same message works as a toggle: this one turns unlock-all on, and the one further down
    // turns it off.
    Send::SendMsg(SendType::UnLockWeaponClick);
    EXPECT_TRUE(ShopMgr::Instance().IsUnlockAllWeapon());
    EXPECT_TRUE(LocalSave::GetBool(ShopMgr::UNLOCK_ALL_WEAPON, false));
    for (const ShopItemInfo& item : ShopMgr::Instance().itemInfoList)
        EXPECT_EQ(item.ItemState(), item.WeaponID() == InUse() ? ShopItemState::InUse : ShopItemState::CanUse);
    SetGold(0);
    // The result is Unlocked and not Success: under unlock-all a tap just chooses the weapon,
    // which is why it works with no gold.
    EXPECT_EQ(Entry(1020).TryUnLockItem(), UnLockItemResult::Unlocked);
    EXPECT_EQ(InUse(), Entry(1020).WeaponID());
    EXPECT_EQ(Gold(), 0);

    Send::SendMsg(SendType::UnLockWeaponClick);
    // The tap also takes weapon 1020 out of use before its state is read below.
    Entry(1001).TryUnLockItem();  // back to the owned knife
    EXPECT_FALSE(ShopMgr::Instance().IsUnlockAllWeapon());
    EXPECT_EQ(Entry(1020).ItemState(), ShopItemState::Lock);
    EXPECT_EQ(Entry(1003).ItemState(), ShopItemState::Lock);
    // Using an entry under unlock-all must not save an unlock of its own, or it would stay owned
    // after the switch is off.
    EXPECT_FALSE(LocalSave::GetBool("UnLockShopItemId1020", false));
}

TEST_F(Shop, TheGoldOffersAreTheThreeCheapestLockedGoldWeapons) {
    Boot();
    // Turns the list of entry pointers into shop ids, which makes the order part of the comparison
    // and a failure readable.
    auto ids = [] {
        std::vector<int> out;
        for (const ShopItemInfo* item : ShopMgr::Instance().GetCanBuyList()) out.push_back(item->refShop.ShopId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1003, 1004, 1006}));
    // Everything bought but the rocket launcher: one offer; then none.
    for (ShopItemInfo& item : ShopMgr::Instance().itemInfoList)
        if (item.refShop.VIP && item.refShop.ShopId != 1020) item.UnLock();
    // UnLock was called directly on the entries, so the test sends the weapon change itself before
    // it reads the offers again.
    Send::SendMsg(SendType::UseWeaponChange, {InUse()});
    EXPECT_EQ(ids(), (std::vector<int>{1020}));
    Entry(1020).UnLock();
    Send::SendMsg(SendType::UseWeaponChange, {InUse()});
    EXPECT_TRUE(ids().empty());
    // 0 means that there is no weapon left to offer for a trial.
    EXPECT_EQ(ShopMgr::Instance().GetTryWeaponID(), 0);
}

TEST_F(Shop, TheTrialOfferOnLevelOneIsTheFlyingAxeAndLaterAnyLockedGoldWeapon) {
    Boot();
    // Ties entry 1006 to the constant for the first trial; its weapon id is the 1017 expected
    // below.
    ASSERT_EQ(Entry(1006).WeaponID(), ShopMgr::TRY_FIRST_WEAPON);
    std::set<int> drawn;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Twenty different seeds give the same answer on level 1, so the offer there does not
        // depend on the random generator.
        engine::Random::InitState(seed);
        EXPECT_EQ(ShopMgr::Instance().GetTryWeaponID(), 1017);
    }
    SetLevel(2);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        const int id = ShopMgr::Instance().GetTryWeaponID();
        const ShopItemInfo* item = ShopMgr::Instance().FindByWeapon(id);
        ASSERT_NE(item, nullptr) << id;
        // Each draw has to be a gold entry that is still locked; entries unlocked by advertisement
        // are left out.
        EXPECT_TRUE(item->refShop.VIP && !item->refShop.AD && item->ItemState() == ShopItemState::Lock);
        drawn.insert(id);
    }
    // At least four different weapons come up over the 40 seeds, so the draw is not limited to the
    // three gold offers.
    EXPECT_GT(drawn.size(), 3u);
    // With the axe owned, level 1 draws among the others.
    SetLevel(1);
    Entry(1006).UnLock();
    Send::SendMsg(SendType::UseWeaponChange, {InUse()});
    EXPECT_NE(ShopMgr::Instance().GetTryWeaponID(), 1017);
}

TEST_F(Shop, ATrialLastsWhileTheLevelStaysAndEndsWithTheNext) {
    Boot();
    SetLevel(4);
    ShopItemInfo& sniper = Entry(1014);
    // The message carries the weapon id, while the trial is saved under a key ending in the shop
    // id, 1014.
    Send::SendMsg(SendType::TryUseWeapon, {sniper.WeaponID()});
    EXPECT_EQ(sniper.TryLevel(), 4);
    // What is saved is the level on which the trial began. The trial holds while that equals the
    // current level, so 4 against 4 is a trial and 4 against 5 is not.
    EXPECT_EQ(LocalSave::GetInt("TRY_LEVEL1014", 0), 4);
    EXPECT_TRUE(sniper.IsTry());
    EXPECT_EQ(InUse(), sniper.WeaponID());
    SetLevel(5);
    EXPECT_FALSE(sniper.IsTry());
    // Unlocked for good, the trial is cleared.
    SetLevel(4);
    // The level is back at 4, where the trial would count again, so its end can only come from the
    // unlock clearing the saved level to 0.
    sniper.UnLock();
    EXPECT_EQ(sniper.TryLevel(), 0);
    EXPECT_FALSE(sniper.IsTry());
}

TEST_F(Shop, AnAdvertisementEntryUnlocksOnlyWhenTheVideoPays) {
    Boot();
    auto* ads = Assets::VantorSdk::AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ShopItemInfo& laser = Entry(1008);
    // Fail here means not unlocked yet: the tap has asked for a video, and the unlock waits for
    // its result as a pending reward.
    EXPECT_EQ(laser.TryUnLockItem(), UnLockItemResult::Fail);
    EXPECT_TRUE(ads->hasPendingReward());
    EXPECT_EQ(ads->aDType, ADType::rewarded_video_unlockWeapon);
    // A result of "0" pays nothing and the entry stays locked. The "1" that follows comes without
    // another tap, so the pending reward has to survive the first result.
    ads->HandleShowReawrdResult("0");
    EXPECT_EQ(laser.ItemState(), ShopItemState::Lock);
    ads->HandleShowReawrdResult("1");
    EXPECT_EQ(laser.ItemState(), ShopItemState::InUse);
    EXPECT_TRUE(LocalSave::GetBool("UnLockShopItemId1008", false));
}

TEST_F(Shop, TheNewWeaponIsTheEntryOfTheCurrentLevel) {
    Boot();
    // Level 4 has an entry of its own, 1005; level 3 has none, and the answer is then 0.
    SetLevel(4);
    EXPECT_EQ(ShopMgr::Instance().GetNewWeaponID(), Entry(1005).WeaponID());
    SetLevel(3);
    EXPECT_EQ(ShopMgr::Instance().GetNewWeaponID(), 0);
}

// The shop window

struct ShopWindowTest : Shop {
    void SetUp() override {
        // The base resets the singletons and must run before Boot, which fills them.
        Shop::SetUp();
        Boot();
    }
    // Opens the shop through the button of the main window, so that window has to be open. EXPECT
    // is used because the ASSERT macros cannot be used in a function that returns a value.
    ShopWindow* OpenShop() {
        EXPECT_TRUE(game.Click("MainWindow", "Root/btnStore")) << game.lastError;
        game.Frames(2);
        EXPECT_TRUE(WindowMgr::Instance().IsOpen("ShopWindow"));
        return ShopWindow::Instance();
    }
    static ShopItemView& View(ShopWindow* w, int shopId) {
        // Views without an entry are skipped. If none matches, the failure is recorded and the
        // first view is returned, which needs a list that is not empty.
        for (auto& view : w->itemProxyList)
            if (view->itemInfo && view->itemInfo->refShop.ShopId == shopId) return *view;
        ADD_FAILURE() << "no entry view " << shopId;
        return *w->itemProxyList.front();
    }
};

TEST_F(ShopWindowTest, EveryWeaponIsListedWithItsState) {
    ShopWindow* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->itemProxyList.size(), 20u);
    ShopItemView& knife = View(shop, 1001);
    // The weapon in use carries the chosen mark and no dark cover; the locked entry after it has
    // the cover.
    EXPECT_TRUE(knife.imgChoose->activeSelf());
    EXPECT_FALSE(knife.drakGO->activeSelf());
    ShopItemView& axe = View(shop, 1003);  // gold
    EXPECT_TRUE(axe.drakGO->activeSelf());
    EXPECT_TRUE(axe.imgMoney->activeSelf());
    EXPECT_EQ(axe.txtCost->text(), "600");
    EXPECT_FALSE(axe.imgAD->activeSelf());
    ShopItemView& stick = View(shop, 1002);  // level
    // text() gives the source caption, not the translated one, so this holds whatever language the
    // game runs in.
    EXPECT_EQ(stick.txtLevel->text(), "锁定");
    EXPECT_TRUE(stick.txtLevel->gameObject()->activeSelf());
    EXPECT_EQ(stick.txtUnlockLevel->text(), "关卡 2") << "the level that unlocks it, under the lock";
    EXPECT_TRUE(stick.txtUnlockLevel->gameObject()->activeInHierarchy());
    // The smaller y is the lower place on the screen, so the level stands below the lock caption.
    EXPECT_LT(engine::ui::ScreenRect(*stick.txtUnlockLevel->rectTransform()).y,
              engine::ui::ScreenRect(*stick.txtLevel->rectTransform()).y);
    EXPECT_FALSE(stick.imgMoney->activeSelf());
    EXPECT_FALSE(axe.txtUnlockLevel->gameObject()->activeSelf()) << "a gold entry names no level";
    ShopItemView& laser = View(shop, 1008);  // advertisement
    EXPECT_TRUE(laser.imgAD->activeSelf());
    EXPECT_TRUE(laser.imgADBG->activeSelf());
    EXPECT_FALSE(laser.txtCost->gameObject()->activeSelf());
    EXPECT_FALSE(laser.txtUnlockLevel->gameObject()->activeSelf());
    // The entries stack from the top of the list.
    EXPECT_GT(shop->itemProxyList[0]->itemGo->rectTransform()->anchoredPosition.y,
              shop->itemProxyList[3]->itemGo->rectTransform()->anchoredPosition.y);
}

TEST_F(ShopWindowTest, GoldArrivingRefreshesAnOpenEntry) {
    ShopWindow* shop = OpenShop();
    ShopItemView& axe = View(shop, 1003);
    // A fresh install has no gold, so the 600 cannot be paid: the button is off and the price has
    // its warning colour.
    EXPECT_FALSE(axe.btnClick->interactable());
    EXPECT_EQ(axe.txtCost->color, ToolMgr::HexToColor("DB37A5FF"));
    // Exactly the price arrives. The view is not reopened or refreshed by the test, so the
    // announcement of the new balance has to update it.
    CurrencyMgr::Instance().AddGold(600);
    EXPECT_TRUE(axe.btnClick->interactable());
    EXPECT_EQ(axe.txtCost->color, ToolMgr::HexToColor("FFFFFFFF"));
    axe.OnClick();
    EXPECT_EQ(InUse(), Entry(1003).WeaponID());
    EXPECT_TRUE(axe.imgChoose->activeSelf());
    // The 600 that arrived went to the purchase, which leaves 0.
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 0);
}

TEST_F(ShopWindowTest, ReachingALevelRefreshesTheOpenEntryItUnlocks) {
    ShopWindow* shop = OpenShop();
    ShopItemView& stick = View(shop, 1002);  // unlocks on level 2
    // Stops the test if the table no longer unlocks this entry at level 2, as the steps below rely
    // on that number.
    ASSERT_EQ(Entry(1002).refShop.Stage, 2);
    EXPECT_FALSE(stick.btnClick->interactable());
    EXPECT_EQ(stick.txtCost->color, ToolMgr::HexToColor("DB37A5FF"));
    SetLevel(2);  // the level changes while the shop stays open
    EXPECT_TRUE(stick.btnClick->interactable());
    EXPECT_EQ(stick.txtCost->color, ToolMgr::HexToColor("FFFFFFFF"));
    stick.OnClick();
    EXPECT_EQ(InUse(), Entry(1002).WeaponID());
    EXPECT_TRUE(stick.imgChoose->activeSelf());
}

TEST_F(ShopWindowTest, ATrialEntryShowsItsMarkWithoutCoverAndATapUsesIt) {
    SetLevel(2);
    // The trial is set to the current level, 2, before the shop opens; a different level would not
    // count as a trial.
    Entry(1014).SetTryLevel(2);
    ShopWindow* shop = OpenShop();
    ShopItemView& sniper = View(shop, 1014);
    EXPECT_TRUE(sniper.imgTry->activeSelf());
    EXPECT_FALSE(sniper.drakGO->activeSelf());
    EXPECT_FALSE(sniper.imgMoney->activeSelf());
    EXPECT_TRUE(sniper.btnClick->interactable());
    sniper.OnClick();
    EXPECT_EQ(InUse(), Entry(1014).WeaponID());
    // A weapon on trial reports InUse once chosen, although it was never bought.
    EXPECT_EQ(Entry(1014).ItemState(), ShopItemState::InUse);
}

TEST_F(ShopWindowTest, ClosingReturnsWhereTheBattleStateSays) {
    struct Case {
        BattleState state;
        bool vip;
        const char* opens;
    };
    // One row for each place the shop can return to; nullptr means that closing it during a battle
    // opens no window. After a win the VIP flag decides between the two result windows.
    for (const Case& c : {Case{BattleState::Wait, false, "MainWindow"}, Case{BattleState::Game, false, nullptr},
                          Case{BattleState::GameOver, false, "GameOverWindow"},
                          Case{BattleState::GameOver, true, "VipGameOverWindow"}}) {
        SCOPED_TRACE(c.opens ? c.opens : "nothing");
        // Closed first, so that a main window left open from before cannot pass for one opened by
        // the close button.
        WindowMgr::Instance().CloseWindow("MainWindow");
        // Opened directly, because OpenShop needs the button of the main window that was just
        // closed.
        WindowMgr::Instance().OpenWindow("ShopWindow");
        game.Frames(2);
        // The battle manager's own transitions: the main menu, a battle, a win.
        if (c.state == BattleState::Wait) BattleMgr::Instance().MainBattle();
        if (c.state == BattleState::Game) BattleMgr::Instance().StartBattle();
        if (c.state == BattleState::GameOver) BattleMgr::Instance().OnGameWin({});
        ASSERT_EQ(BattleMgr::Instance().State(), c.state);
        // Set after the transition, so that this is the value in force when the close button is
        // clicked.
        LevelMgr::Instance().SetIsVip(c.vip);
        ASSERT_TRUE(game.Click("ShopWindow", "Root/BGRoot/btnClose")) << game.lastError;
        game.Frames(2);
        EXPECT_FALSE(WindowMgr::Instance().IsOpen("ShopWindow"));
        if (c.opens) {
            EXPECT_TRUE(WindowMgr::Instance().IsOpen(c.opens));
            // Closes the returned window again, so that it does not count as open in the next
            // round.
            WindowMgr::Instance().CloseWindow(c.opens);
        } else {
            // All three possible targets are checked, since any of them opening over a running
            // battle would be wrong.
            for (const char* w : {"MainWindow", "GameOverWindow", "VipGameOverWindow"})
                EXPECT_FALSE(WindowMgr::Instance().IsOpen(w)) << w;
        }
    }
}

TEST_F(ShopWindowTest, ManyOpensLeaveExactlyOneCloseHandler) {
    for (int i = 0; i < 6; ++i) {
        // Each round can use the button of the main window again, because closing the shop outside
        // a battle brings that window back.
        OpenShop();
        ASSERT_TRUE(game.Click("ShopWindow", "Root/BGRoot/btnClose")) << game.lastError;
        game.Frames(2);
    }
    OpenShop();
    // This is the seventh opening: a handler added on each one would give 7 here, and one click
    // would then close the window several times over.
    EXPECT_EQ(ShopWindow::Instance()->btnClose->onClick.listenerCount(), 1);
    // The entries are not added again either: 20 after seven openings, not 140.
    EXPECT_EQ(ShopWindow::Instance()->itemProxyList.size(), 20u);
}

}  // namespace
