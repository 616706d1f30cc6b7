// Gold: stored as decimal text, never below 0, announced on the bus after every change.
#include "game/economy/currency_mgr.h"

#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "game/core/local_save.h"
#include "game/core/send.h"

namespace {

// Fixture that records what the bus announces: each GoldChange message adds its first argument,
// the new balance, to the list, so a test can check both the values and how many were sent.
struct CurrencyTest : testing::Test {
    std::vector<long long> announced;

    void SetUp() override {
        engine::Store::Open(engine::KeyValueStore::InMemory);
        // CurrencyMgr and Send are singletons that outlive a test, so both are reset here before
        // the new handler is registered.
        Send::Instance().ClearForTests();
        CurrencyMgr::Instance() = CurrencyMgr();
        Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, 1, [this](const MsgArgs& args) {
                              announced.push_back(MsgArg<long long>(args, 0));
                          }));
    }
    // The handler holds this fixture's pointer, so it has to leave the bus before the fixture is
    // destroyed.
    void TearDown() override { Send::Instance().ClearForTests(); }
};

TEST_F(CurrencyTest, FreshInstallHasNoGoldAndWritesNothingUntilAChange) {
    CurrencyMgr& gold = CurrencyMgr::Instance();
    gold.Init();
    EXPECT_EQ(gold.CurrentGold(), 0);
    EXPECT_FALSE(LocalSave::HasKey("CURRENT_NAME"));
    gold.AddGold(500);
    EXPECT_EQ(LocalSave::GetString("CURRENT_NAME", ""), "500");
    EXPECT_EQ(announced, (std::vector<long long>{500}));
}

TEST_F(CurrencyTest, BalancesBeyondThe32BitRangeSurviveARestart) {
    // The stored value is the largest signed 32-bit number; 2147483647 + 2500 = 2147486147 only
    // fits a wider type.
    LocalSave::SetString("CURRENT_NAME", "2147483647");
    CurrencyMgr::Instance().Init();
    CurrencyMgr::Instance().AddGold(2500);
    EXPECT_EQ(LocalSave::GetString("CURRENT_NAME", ""), "2147486147");

    // A fresh manager stands for the restart: it holds no balance of its own, so the second Init
    // must take it from the store.
    CurrencyMgr::Instance() = CurrencyMgr();
    CurrencyMgr::Instance().Init();
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 2147486147LL);
}

TEST_F(CurrencyTest, DamagedStoredTextStartsAtZero) {
    // Trailing letters, an empty string, no digits at all, and twenty nines, which exceed the
    // 64-bit range.
    for (const char* stored : {"12abc", "", "lots", "99999999999999999999"}) {
        LocalSave::SetString("CURRENT_NAME", stored);
        CurrencyMgr::Instance() = CurrencyMgr();
        CurrencyMgr::Instance().Init();
        EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 0) << stored;
    }
    EXPECT_TRUE(announced.empty());
}

TEST_F(CurrencyTest, ChangesAnnounceTheBalanceAndNeverGoBelowZero) {
    CurrencyMgr& gold = CurrencyMgr::Instance();
    gold.Init();
    gold.AddGold(-100);  // ignored: nothing changes, nothing is sent
    EXPECT_EQ(gold.CurrentGold(), 0);
    EXPECT_TRUE(announced.empty());

    gold.AddGold(1000);
    // 1000 - 300 = 700; taking 5000 from 700 is clamped, and the clamped 0 is what gets announced.
    gold.MinusGold(300);
    gold.MinusGold(5000);  // more than held leaves 0
    EXPECT_EQ(gold.CurrentGold(), 0);
    EXPECT_EQ(announced, (std::vector<long long>{1000, 700, 0}));
    EXPECT_EQ(LocalSave::GetString("CURRENT_NAME", ""), "0");

    gold.SetCurrentGold(-5);  // a direct set stores, clamps, and sends nothing
    EXPECT_EQ(gold.CurrentGold(), 0);
    gold.SetCurrentGold(42);
    EXPECT_EQ(LocalSave::GetString("CURRENT_NAME", ""), "42");
    EXPECT_EQ(announced.size(), 3u);
}

}  // namespace
