/*
 * Drives the ad component with simulated frames and scripted host replies, then checks which
 * commands reached the native side. Outgoing calls collect in the RecordingHost's list, and
 * answers come back through NativeHost::Reply, addressed by object and method name. Pacing is
 * tested by running frames, not by waiting. The last test does without the fixture and covers the
 * event JSON and the copies of the remote record.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/native_host.h"
#include "engine/store/store.h"
#include "game/platform/ad_manager.h"
#include "game/platform/hw.h"

using Sdk = Assets::VantorSdk::AdManager;
using engine::RecordingHost;

namespace {

struct AdTest : testing::Test {
    RecordingHost* host = nullptr;
    Sdk* sdk = nullptr;

    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        auto recording = std::make_unique<RecordingHost>();
        // The raw pointer must be taken before the move, which leaves the unique_ptr null and
        // hands the host to NativeHost.
        host = recording.get();
        engine::NativeHost::Set(std::move(recording));
        // The object has to carry the receiver name, because replies find the component through
        // it.
        sdk = &engine::GameObject::Create(Sdk::kReceiverName)->AddComponent<Sdk>();
    }
    void TearDown() override {
        engine::NativeHost::Set(nullptr);
        engine::Scene::ResetForTests();
    }
    static void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 19.9 s gives 1194 frames
        // and 0.2 s gives 12. The 60 fits only a fixed step of 1/60 s.
        const int frames = static_cast<int>(s * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    }
    int CountCommand(const std::string& command) const {
        int n = 0;
        // The command is the first argument of callJava, so a call without arguments is passed
        // over before args[0] is read.
        for (const auto& c : host->calls)
            if (c.method == "callJava" && !c.args.empty() && c.args[0] == command) ++n;
        return n;
    }
};

TEST_F(AdTest, InterstitialsArePacedToOnePerFifteenSeconds) {
    Seconds(10);
    sdk->ShowInsertAd("0");
    EXPECT_EQ(CountCommand("ShowInsert"), 0);  // dropped
    Seconds(6);
    sdk->ShowInsertAd("0");
    EXPECT_EQ(CountCommand("ShowInsert"), 1);
    // The interstitial is still the newest call at 16 s because the first banner is not due until
    // 20 s.
    EXPECT_EQ(host->calls.back(), (RecordingHost::Call{"", "callJava", {"ShowInsert", "0"}}));
    Seconds(4);
    sdk->ShowInsertAd("0");
    EXPECT_EQ(CountCommand("ShowInsert"), 1);  // 20 s: the timer restarted at 16 s
}

TEST_F(AdTest, BannerIsReissuedEveryTwentySeconds) {
    // The checks sit at 19.9 s and 20.1 s, so rounding in the summed frame times cannot decide the
    // result.
    Seconds(19.9f);
    EXPECT_EQ(CountCommand("ShowBanner"), 0);
    Seconds(0.2f);
    EXPECT_EQ(CountCommand("ShowBanner"), 1);
    Seconds(20);
    EXPECT_EQ(CountCommand("ShowBanner"), 2);
}

TEST_F(AdTest, RewardRunsOnlyOnOneAndOnlyTheLatestRequest) {
    std::vector<std::string> granted;
    sdk->ShowRewardedAd("0", ADType::rewarded_video_gameOver, [&](const std::string&) { granted.push_back("first"); });
    // Both requests go out to the host, but there is one pending callback and this one replaces
    // the first.
    sdk->ShowRewardedAd("0", ADType::rewarded_video_newWeapon,
                        [&](const std::string& r) { granted.push_back("second " + r); });
    EXPECT_EQ(CountCommand("ShowRewarVideoAd"), 2);
    // The host replies by method name to the receiver object.
    engine::NativeHost::Reply(Sdk::kReceiverName, "HandleShowReawrdResult", "0");
    EXPECT_TRUE(granted.empty());
    EXPECT_TRUE(sdk->hasPendingReward());
    // The reply text is handed on to the callback, hence "second 1".
    engine::NativeHost::Reply(Sdk::kReceiverName, "HandleShowReawrdResult", "1");
    EXPECT_EQ(granted, std::vector<std::string>{"second 1"});
    // A "1" with nothing pending does nothing and logs nothing.
    const auto infos = engine::Log::Count(engine::LogLevel::Info);
    engine::NativeHost::Reply(Sdk::kReceiverName, "HandleShowReawrdResult", "1");
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Info), infos);
}

TEST_F(AdTest, FullScreenCloseCallbackRunsOnce) {
    int closed = 0;
    sdk->ShowFullScreenAd("0", [&] { ++closed; });
    engine::NativeHost::Reply(Sdk::kReceiverName, "HandleFullScreenFinish", "");
    // The first reply used up the callback, so this one finds nothing to run.
    engine::NativeHost::Reply(Sdk::kReceiverName, "HandleFullScreenFinish", "");
    EXPECT_EQ(closed, 1);
}

TEST_F(AdTest, FacadeTimerAndCheatSwitchPersist) {
    engine::Store::Open(engine::KeyValueStore::InMemory);
    engine::GameObject::Create("HW")->AddComponent<HW>();
    AdManager& facade = AdManager::Instance();
    EXPECT_FALSE(facade.IsCheatAD());
    facade.SetIsCheatAD(true);
    facade.Init();
    EXPECT_TRUE(facade.IsCheatAD());
    facade.SetIsCheatAD(false);
    // The facade is a shared instance, so its timer is put into a known state first; 15.1 s is
    // then 906 frames, 6 past the limit.
    facade.isInterTimeReady = false;
    facade.curInterTime = 0;
    Seconds(15.1f);
    EXPECT_TRUE(facade.isInterTimeReady);
    facade.ShowInterAD();
    EXPECT_FALSE(facade.isInterTimeReady);
    // The fixture's TearDown does not close the store, so the test does it.
    engine::Store::Close();
}

TEST(Analytics, EventIsFlatJsonOfStringsInInsertionOrderThenEventId) {
    auto recording = std::make_unique<RecordingHost>();
    RecordingHost* host = recording.get();
    engine::NativeHost::Set(std::move(recording));
    EXPECT_TRUE(UmManager::sendUmEvent("start", {{"level", "3"}, {"weapon", "1005"}}));
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].method, "sendEvent");
    // Sorted keys would put eventId first; here it follows the caller's pairs.
    EXPECT_EQ(host->calls[0].args, std::vector<std::string>{R"({"level":"3","weapon":"1005","eventId":"start"})"});
    // A caller's own eventId would clash with the appended one: the event is refused and nothing
    // is sent.
    EXPECT_FALSE(UmManager::sendUmEvent("start", {{"eventId", "x"}}));
    EXPECT_EQ(host->calls.size(), 1u);
    // Each read of the remote configuration is a copy of the defaults: changing one changes no later read.
    RemoteData a = HW().GetRemoteData();
    EXPECT_EQ(a.ab_experiment_group, "none");
    EXPECT_EQ(a.weaponPrice + a.joyStick + a.holdRelease + a.levelNewWeapon, 0);
    a.ab_experiment_group = "changed";
    a.weaponPrice = 7;
    const RemoteData b = HW().GetRemoteData();
    EXPECT_EQ(b.ab_experiment_group, "none");
    EXPECT_EQ(b.weaponPrice, 0);
    engine::NativeHost::Set(nullptr);
}

}  // namespace
