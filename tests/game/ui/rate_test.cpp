// The rating prompt: its three points of progress, the two-hour spacing, the stored count and
// time, and the rating window's two answers.
#include <gtest/gtest.h>

#include "engine/platform/native_host.h"
#include "game/core/local_save.h"
#include "game/core/time_mgr.h"
#include "game/ui/popup_windows.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

// Drives RateMgr through the CheckRate message and reads the outcome from the window on screen,
// the values in LocalSave and the native calls kept by the recording host. Instead of waiting two
// hours, tests move the last prompt time into the past. The host is installed before any test
// answers the window, because agreeing makes a native call that has to land in the recording.
struct RateTest : WindowsTest {
    engine::RecordingHost* host = nullptr;

    void SetUp() override {
        WindowsTest::SetUp();
        auto recording = std::make_unique<engine::RecordingHost>();
        // The raw pointer is taken before ownership moves into NativeHost, and is good until
        // TearDown replaces the host.
        host = recording.get();
        engine::NativeHost::Set(std::move(recording));
        RateMgr::Instance().Init();
    }
    void TearDown() override {
        engine::NativeHost::Set(nullptr);
        WindowsTest::TearDown();
    }
    static RateMgr& Rate() { return RateMgr::Instance(); }
    static std::int64_t Now() { return TimeMgr::GetTimeStamp(true); }
    /// A stage built at (level, stage index), as the doll manager announces it.
    static void Built(int level, int stage) {
        LevelMgr::Instance().SetCurLevel(level);
        LevelMgr::Instance().SetStageLevel(stage);
        // The message carries no level or stage, so both have to be in LevelMgr before it is sent.
        Send::SendMsg(SendType::CheckRate);
    }
    /// Answer the rating window the way the player does.
    void Answer(const char* button) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(IsOpen("RateWindow"));
        Frames(20);
        Tap("RateWindow", std::string("Root/bgBlack/") + button);
        Frames(20);
        EXPECT_FALSE(IsOpen("RateWindow"));
    }
};

TEST_F(RateTest, FirstPromptComesOnTheSecondStageOfLevelOne) {
    Built(1, 0);
    EXPECT_FALSE(IsOpen("RateWindow"));
    EXPECT_EQ(Rate().RateCount(), 0);
    Built(1, 1);
    EXPECT_TRUE(IsOpen("RateWindow"));
    // The prompt is counted and timed as it opens, before any answer is given.
    EXPECT_EQ(Rate().RateCount(), 1);
    EXPECT_NEAR(static_cast<double>(Rate().LastRateTime()), static_cast<double>(Now()), 2);
    EXPECT_EQ(LocalSave::GetInt(RateMgr::RATE_COUNT_KEY, -1), 1);
    EXPECT_EQ(LocalSave::GetString(RateMgr::LAST_RATE_TIME_KEY, ""), std::to_string(Rate().LastRateTime()));
    Answer("btnNo");
    EXPECT_FALSE(LocalSave::GetBool(RateMgr::RATE_KEY, false)) << "dismissing changes nothing";
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(RateTest, LaterPromptsWaitTwoHoursAndForTheirLevel) {
    Rate().SetRateCount(1);
    Rate().SetLastRateTime(Now() - 3600);
    Built(5, 0);
    EXPECT_FALSE(IsOpen("RateWindow")) << "within two hours of the first prompt";
    // A gap of exactly 7200 s is already enough, so from here only the level can hold the prompt
    // back.
    Rate().SetLastRateTime(Now() - 7200);
    Built(6, 0);
    EXPECT_FALSE(IsOpen("RateWindow")) << "the second prompt belongs to level 5";
    Built(5, 3);
    EXPECT_TRUE(IsOpen("RateWindow"));
    EXPECT_EQ(Rate().RateCount(), 2);
    Answer("btnNo");

    // Opening the last prompt stamped the current time, so it is moved back again; otherwise the
    // spacing would hide the level rule.
    Rate().SetLastRateTime(Now() - 10000);
    Built(5, 4);
    EXPECT_FALSE(IsOpen("RateWindow")) << "the third prompt belongs to level 10";
    Built(10, 0);
    EXPECT_EQ(Rate().RateCount(), 3);
    Answer("btnNo");

    Rate().SetLastRateTime(Now() - 10000);
    // With the spacing long past and each prompting level tried, the count of three is the only
    // thing left to refuse.
    for (int level : {1, 5, 10}) Rate().ShowRate(level, 1);
    EXPECT_FALSE(IsOpen("RateWindow")) << "never a fourth";
    EXPECT_EQ(Rate().RateCount(), 3);
}

TEST_F(RateTest, AgreeingEndsThePromptsAndOpensTheStoreDialog) {
    Built(1, 1);
    Answer("btnYes");
    EXPECT_TRUE(LocalSave::GetBool(RateMgr::RATE_KEY, false));
    EXPECT_EQ(host->calls, (std::vector<engine::RecordingHost::Call>{{"com.aar.rate.RateUtils", "ShowRate", {}}}));
    // Spacing and level would both allow the second prompt here, so only the stored agreement can
    // stop it.
    Rate().SetLastRateTime(Now() - 10000);
    Built(5, 0);
    Built(10, 0);
    EXPECT_FALSE(IsOpen("RateWindow"));
    EXPECT_EQ(Rate().RateCount(), 1);
}

TEST_F(RateTest, SpacingCountsFromTheStoredTimeWhicheverWayTheClockWent) {
    EXPECT_TRUE(Rate().ChangeWithLast()) << "never asked";
    Rate().SetLastRateTime(Now() - 7000);
    EXPECT_FALSE(Rate().ChangeWithLast());
    Rate().SetLastRateTime(Now() - 7200);
    EXPECT_TRUE(Rate().ChangeWithLast());
    Rate().SetLastRateTime(Now() + 600);  // the clock was set back since
    EXPECT_FALSE(Rate().ChangeWithLast());
}

TEST_F(RateTest, StoredValuesAreReadBackAndBadTextCountsAsNever) {
    Rate().Clear();
    // This value needs more than 32 bits, so reading it back also shows that the text is parsed at
    // full width.
    LocalSave::SetString(RateMgr::LAST_RATE_TIME_KEY, "1700000000123");
    LocalSave::SetInt(RateMgr::RATE_COUNT_KEY, 2);
    // A fresh object stands in for a restart: its values can then only come from what Init reads
    // out of LocalSave.
    RateMgr::Instance() = RateMgr();
    Rate().Init();
    EXPECT_EQ(Rate().LastRateTime(), 1700000000123);
    EXPECT_EQ(Rate().RateCount(), 2);
    Rate().Clear();
    LocalSave::SetString(RateMgr::LAST_RATE_TIME_KEY, "soon");
    RateMgr::Instance() = RateMgr();
    Rate().Init();
    EXPECT_EQ(Rate().LastRateTime(), 0);
    // Init has run three times by now, in SetUp and after both restarts; a leftover handler would
    // answer one message twice.
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::CheckRate), 1u);
}

TEST_F(RateTest, ReopeningTheWindowKeepsOneHandlerPerButton) {
    for (int i = 0; i < 3; ++i) {
        WindowMgr::Instance().OpenWindow("RateWindow");
        Frames(20);
        WindowMgr::Instance().CloseWindow("RateWindow");
        Frames(20);
    }
    WindowMgr::Instance().OpenWindow("RateWindow");
    RateWindow* w = RateWindow::Instance();
    // A listener added again on each opening would make this 4, and one tap would run the answer
    // four times.
    EXPECT_EQ(w->btnYes->onClick.listenerCount(), 1);
    EXPECT_EQ(w->btnNo->onClick.listenerCount(), 1);
}

}  // namespace
}  // namespace windows_test
