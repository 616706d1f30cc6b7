// The desktop host on a headless scene: replies of the three advertising modes and when they
// arrive, the rewarded video's countdown and close button, interstitials that close themselves,
// the rating dialog, taps kept from the UI under an overlay, vibration and the analytics file.
#include "engine/platform/desktop_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/platform/input.h"
#include "engine/platform/services.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace {

using namespace engine;
using Overlay = DesktopHost::Overlay;
using Control = DesktopHost::Control;

constexpr const char* kReceiver = "VantorSdk";
constexpr int kWidth = 540, kHeight = 960;

// Holds one reply with the frame it arrived on, so a test can check when the host answered as well
// as what it said.
struct ReplyRecord {
    std::string method, argument;
    std::uint64_t frame;
};

// The scene object the host answers, as the game's advertising component would be.
class Receiver : public Behaviour {
public:
    // The host reaches this method by name, through the entry SetUp puts in the message table. The
    // spelling has to match that entry and the strings the tests compare.
    void HandleShowReawrdResult(const std::string& r) {
        replies.push_back({"HandleShowReawrdResult", r, Time::frameCount()});
    }
    void HandleFullScreenFinish(const std::string& m) {
        replies.push_back({"HandleFullScreenFinish", m, Time::frameCount()});
    }
    std::vector<ReplyRecord> replies;
};

// Runs one call to the host during a frame's behaviour updates, as the game's components do.
class Caller : public Behaviour {
public:
    void Update() override {
        // The call is moved out and the member cleared before it runs, so each call runs once. A
        // moved-from std::function has an unspecified state, which is why it is set to null
        // explicitly. Clearing first also means a call that sets a new pending one would not lose
        // it.
        if (!pending) return;
        const auto call = std::move(pending);
        pending = nullptr;
        calledOn = Time::frameCount();
        call();
    }
    std::function<void()> pending;
    std::uint64_t calledOn = 0;
};

// The fixture plays the part of the platform around the host. SetUp builds the scene objects and
// the pointer hook, MakeHost adds the host and then the UI, and the tests advance time only by
// running whole frames. The receiver and caller pointers belong to the scene and are dead once it
// is reset.
class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before every test, but the static initialiser runs once per process, so each
        // handler is registered a single time.
        static const bool registered = [] {
            MessageTable::Register<Receiver>("HandleShowReawrdResult", &Receiver::HandleShowReawrdResult);
            MessageTable::Register<Receiver>("HandleFullScreenFinish", &Receiver::HandleFullScreenFinish);
            return true;
        }();
        (void)registered;
        // Scene, clock, input, event system and pulse count are shared by the whole process.
        // Without these resets a test would start with what the previous one left, such as a held
        // pointer or pulses already counted.
        Scene::ResetForTests();
        Time::Reset();
        Input::Reset();
        EventSystem::Current().Reset();
        Haptics::ResetCount();
        // The same size is passed to ControlRect and BannerRect in the tests, so the taps land
        // where the host places its controls.
        Screen::SetSize(kWidth, kHeight);
        Screen::SetDpi(96);
        // The object's name must equal the receiverObject given in MakeHost, since that name is
        // how the host finds where to send replies.
        receiver = &GameObject::Create(kReceiver)->AddComponent<Receiver>();
        caller = &GameObject::Create("Caller")->AddComponent<Caller>();
        // The backend's place: a new input frame with this frame's scripted pointer.
        inputHook = Scene::Current().AddStageHook(FrameStage::PlatformEvents, "test pointer", [this] {
            // The input frame is opened before the events are pushed, so they belong to this
            // frame. The list is then emptied so that a scripted press is not repeated on the next
            // one.
            Input::BeginFrame();
            for (const auto& [phase, at] : nextPointer) Input::PushPointer(phase, at);
            nextPointer.clear();
        });
    }
    void TearDown() override {
        // The host goes while the scene it was installed in still exists. The pointer hook
        // captures this fixture, so it must be removed before the fixture is destroyed. A uiHook
        // of 0 means the test never called MakeHost.
        host.reset();
        Scene::Current().RemoveStageHook(inputHook);
        if (uiHook) Scene::Current().RemoveStageHook(uiHook);
        EventSystem::Current().Reset();
        Scene::ResetForTests();
    }

    // Tests that do not look at analytics leave the path empty. The returned reference is to the
    // fixture's host, so it is good only until the next MakeHost or TearDown.
    DesktopHost& MakeHost(AdsMode mode, std::filesystem::path analytics = {}) {
        DesktopHost::Settings s;
        s.mode = mode;
        s.receiverObject = kReceiver;
        s.analyticsFile = std::move(analytics);
        host = std::make_unique<DesktopHost>(s);
        host->Install(Scene::Current());
        uiHook = EventSystem::Current().Install(Scene::Current());  // after the host, as in the game
        return *host;
    }

    // Every frame advances by the same fixed step, not by real time, so durations turn into exact
    // frame counts: at 60 frames a second, two seconds are 120 frames.
    static void Frame() { Scene::Current().RunFrame(Time::fixedDeltaTime); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The call happens inside the next frame; returns that frame's number.
    std::uint64_t CallInFrame(std::function<void()> call) {
        // Caller::Update picks the call up during this Frame, so calledOn is already this frame's
        // number when it is returned.
        caller->pending = std::move(call);
        Frame();
        return caller->calledOn;
    }
    // Used directly, this reaches the host between frames. Tests that care about the frame of the
    // call wrap it in CallInFrame.
    void Ad(const std::string& command) { host->CallActivity("callJava", {command, "0"}); }
    // A finger's press on one frame and its lift on the next.
    void Tap(Vector2 at) {
        // A tap costs two frames, which also count towards any countdown that is running. Press
        // and lift are at the same point, so a control under it sees a complete click.
        nextPointer = {{PointerPhase::Down, at}};
        Frame();
        nextPointer = {{PointerPhase::Up, at}};
        Frame();
    }
    Vector2 CentreOf(Control c) const {
        // ControlRect returns an empty optional when it has no place for the control. The failure
        // is recorded and the corner (0, 0) returned, so the test goes on instead of reading an
        // empty value.
        const auto r = host->ControlRect(c, kWidth, kHeight);
        EXPECT_TRUE(r.has_value());
        return r ? Vector2(r->x + r->width * 0.5f, r->y + r->height * 0.5f) : Vector2(0);
    }
    // Frames run until the receiver has n replies (at most limit frames); how many ran.
    int FramesUntilReplies(std::size_t n, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (receiver->replies.size() >= n) return i;
        }
        // Reaching the limit gives -1, which is far from any expected count, so a reply that never
        // comes fails the caller's check.
        return -1;
    }

    std::unique_ptr<DesktopHost> host;
    Receiver* receiver = nullptr;
    Caller* caller = nullptr;
    std::vector<std::pair<PointerPhase, Vector2>> nextPointer;
    int inputHook = 0, uiHook = 0;
};

// ---- instant and decline ----

struct NoOverlayCase {
    const char* name;
    AdsMode mode;
    const char* command;
    const char* method;  ///< the one reply expected, or null for none
    const char* argument;
};

// Deriving from the fixture as well as the parameter interface gives each case its own fresh scene
// and host.
class NoOverlayModes : public DesktopHostTest, public testing::WithParamInterface<NoOverlayCase> {};

TEST_P(NoOverlayModes, ReplyOnTheNextFrameWithoutAnOverlay) {
    const NoOverlayCase& c = GetParam();
    DesktopHost& h = MakeHost(c.mode);
    Frame();
    const std::uint64_t calledOn = CallInFrame([&] { Ad(c.command); });
    EXPECT_EQ(h.overlay(), Overlay::None);
    EXPECT_TRUE(receiver->replies.empty()) << "nothing is answered on the frame of the call";
    // Thirty frames leave room for a late or a second reply to show up, so the count of one below
    // also rules out duplicates.
    Frames(30);
    if (!c.method) {
        EXPECT_TRUE(receiver->replies.empty());
        return;
    }
    ASSERT_EQ(receiver->replies.size(), 1u);
    EXPECT_EQ(receiver->replies[0].method, c.method);
    EXPECT_EQ(receiver->replies[0].argument, c.argument);
    // The reply must come exactly one frame later: a call made on frame 2 is answered on frame 3.
    // Game code can therefore finish its own update before the answer arrives.
    EXPECT_EQ(receiver->replies[0].frame, calledOn + 1);
}

// The two modes differ only in the reward, "1" against "0". A full-screen advertisement reports
// its finish in both, while interstitials and banners get no reply. The lambda turns the case name
// into the test name, so the names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    DesktopHost, NoOverlayModes,
    testing::Values(
        NoOverlayCase{"InstantReward", AdsMode::Instant, "ShowRewarVideoAd", "HandleShowReawrdResult", "1"},
        NoOverlayCase{"DeclineReward", AdsMode::Decline, "ShowRewarVideoAd", "HandleShowReawrdResult", "0"},
        NoOverlayCase{"InstantFullScreen", AdsMode::Instant, "ShowFullScreen", "HandleFullScreenFinish", ""},
        NoOverlayCase{"DeclineFullScreen", AdsMode::Decline, "ShowFullScreen", "HandleFullScreenFinish", ""},
        NoOverlayCase{"InstantInterstitial", AdsMode::Instant, "ShowInsert", nullptr, nullptr},
        NoOverlayCase{"DeclineBanner", AdsMode::Decline, "ShowBanner", nullptr, nullptr}),
    [](const testing::TestParamInfo<NoOverlayCase>& p) { return std::string(p.param.name); });

TEST_F(DesktopHostTest, NoOverlayModesShowNoBannerOrRatingDialog) {
    DesktopHost& h = MakeHost(AdsMode::Instant);
    Ad("ShowBanner");
    h.CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
    // The request is remembered even though this mode draws nothing, so asking and showing are
    // separate states.
    EXPECT_TRUE(h.bannerRequested());
    EXPECT_FALSE(h.bannerVisible());
    EXPECT_EQ(h.BannerHeight(), 0.0f) << "nothing is drawn, so the game need not leave room";
    EXPECT_EQ(h.overlay(), Overlay::None);
}

TEST_F(DesktopHostTest, TheGameIsToldHowHighTheBannerIsWhileItShows) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    EXPECT_EQ(h.BannerHeight(), 0.0f);
    // No frame runs between the calls and the checks, so the height has to change at once on show
    // and on hide.
    Ad("ShowBanner");
    EXPECT_GT(h.BannerHeight(), 0.0f);
    EXPECT_EQ(h.BannerHeight(), DesktopHost::BannerRect(kWidth, kHeight).height);
    Ad("HideBanner");
    EXPECT_EQ(h.BannerHeight(), 0.0f);
}

TEST(AdsModeNames, ParseTheCommandLineWords) {
    // Letter case does not matter, and an unknown or empty word gives no mode instead of falling
    // back to a default.
    EXPECT_EQ(ParseAdsMode("watch"), AdsMode::Watch);
    EXPECT_EQ(ParseAdsMode("Instant"), AdsMode::Instant);
    EXPECT_EQ(ParseAdsMode("decline"), AdsMode::Decline);
    EXPECT_EQ(ParseAdsMode("skip"), std::nullopt);
    EXPECT_EQ(ParseAdsMode(""), std::nullopt);
}

// ---- watch: the rewarded video ----

TEST_F(DesktopHostTest, RewardedVideoPaysWhenWatchedToTheEndThenClosesItself) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    CallInFrame([&] { Ad("ShowRewarVideoAd"); });
    ASSERT_EQ(h.overlay(), Overlay::Rewarded);
    // The full time is still there after the frame of the call, so the countdown starts with the
    // next frame.
    EXPECT_FLOAT_EQ(h.overlayRemaining(), 5.0f);

    // Five seconds of frames at 60 a second.
    const int frames = FramesUntilReplies(1, 400);
    // 5 s at 60 frames a second is 300. One frame either way is allowed because the remaining time
    // is a sum of rounded floating-point steps.
    EXPECT_NEAR(frames, 300, 1);
    ASSERT_EQ(receiver->replies.size(), 1u);
    EXPECT_EQ(receiver->replies[0].method, "HandleShowReawrdResult");
    EXPECT_EQ(receiver->replies[0].argument, "1");
    EXPECT_EQ(h.overlay(), Overlay::Rewarded) << "the reward shows for a moment";

    // The finished video stays up for about one second more, 60 frames, and the extra frame covers
    // rounding.
    Frames(61);
    EXPECT_EQ(h.overlay(), Overlay::None);
    EXPECT_EQ(receiver->replies.size(), 1u) << "closing a finished video refuses nothing";
}

TEST_F(DesktopHostTest, ClosingTheRewardedVideoEarlyRefusesTheReward) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    CallInFrame([&] { Ad("ShowRewarVideoAd"); });
    // 120 frames are two of the five seconds, so the video is well short of its end when it is
    // closed.
    Frames(120);
    Tap(CentreOf(Control::RewardClose));
    EXPECT_EQ(h.overlay(), Overlay::None);
    ASSERT_EQ(receiver->replies.size(), 1u);
    EXPECT_EQ(receiver->replies[0].argument, "0");
    // Together with the frames already run this passes the 300th, where the reward would have been
    // paid had the countdown gone on.
    Frames(300);
    EXPECT_EQ(receiver->replies.size(), 1u) << "a closed video never pays later";
}

TEST_F(DesktopHostTest, APressThatLeavesTheCloseButtonDoesNotClose) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    CallInFrame([&] { Ad("ShowRewarVideoAd"); });
    const Vector2 close = CentreOf(Control::RewardClose);
    nextPointer = {{PointerPhase::Down, close}};
    Frame();
    // The finger slides 200 pixels off in both directions and lifts there within one frame.
    // Starting on the button is not enough: the release has to be on it too.
    nextPointer = {{PointerPhase::Drag, close - Vector2(200, 200)}, {PointerPhase::Up, close - Vector2(200, 200)}};
    Frame();
    EXPECT_EQ(h.overlay(), Overlay::Rewarded);
    EXPECT_TRUE(receiver->replies.empty());
}

// ---- watch: interstitials, queueing, rating ----

TEST_F(DesktopHostTest, InterstitialsCloseThemselvesAfterTwoSeconds) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    CallInFrame([&] { Ad("ShowInsert"); });
    EXPECT_EQ(h.overlay(), Overlay::Interstitial);
    // The close is bracketed: after 110 frames, about 1.83 s, the overlay must still be up, and
    // after 121, just over 2 s, it must be gone.
    Frames(110);
    EXPECT_EQ(h.overlay(), Overlay::Interstitial);
    Frames(11);
    EXPECT_EQ(h.overlay(), Overlay::None);
    EXPECT_TRUE(receiver->replies.empty()) << "an interstitial is not answered";

    CallInFrame([&] { Ad("ShowFullScreen"); });
    EXPECT_EQ(h.overlay(), Overlay::FullScreen);
    Frames(110);
    EXPECT_TRUE(receiver->replies.empty()) << "the close is reported when it closes";
    Frames(11);
    EXPECT_EQ(h.overlay(), Overlay::None);
    ASSERT_EQ(receiver->replies.size(), 1u);
    EXPECT_EQ(receiver->replies[0].method, "HandleFullScreenFinish");
}

TEST_F(DesktopHostTest, AnAdvertisementAskedForWhileAnotherIsUpWaitsItsTurn) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    // Both requests are made within one update, so the second finds the first already showing and
    // has to queue.
    CallInFrame([&] {
        Ad("ShowInsert");
        Ad("ShowRewarVideoAd");
    });
    EXPECT_EQ(h.overlay(), Overlay::Interstitial);
    EXPECT_EQ(h.queuedOverlays(), 1u);
    Frames(121);
    EXPECT_EQ(h.overlay(), Overlay::Rewarded);
    // The queued video still runs its full five seconds, counted from when it appears and not from
    // when it was asked for.
    EXPECT_NEAR(FramesUntilReplies(1, 400), 300, 1);
    EXPECT_EQ(receiver->replies[0].argument, "1");
}

TEST_F(DesktopHostTest, RatingDialogTakesStarsAndClosesOnEitherButton) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    // The second pass also proves that a new dialog starts at five stars again, since the first
    // pass left the choice at three.
    for (Control button : {Control::RateYes, Control::RateNo}) {
        h.CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
        h.CallStatic("com.aar.rate.RateUtils", "ShowRate", {});
        ASSERT_EQ(h.overlay(), Overlay::Rating);
        EXPECT_EQ(h.queuedOverlays(), 0u) << "one dialog however often it is asked for";
        EXPECT_EQ(h.ratingStars(), 5);
        // Choosing a star only changes the count. The dialog stays until one of the two buttons is
        // tapped.
        Tap(CentreOf(Control::Star3));
        EXPECT_EQ(h.ratingStars(), 3);
        EXPECT_EQ(h.overlay(), Overlay::Rating);
        Tap(CentreOf(button));
        EXPECT_EQ(h.overlay(), Overlay::None);
    }
    EXPECT_TRUE(receiver->replies.empty());
}

// ---- taps under the host's overlays ----

TEST_F(DesktopHostTest, OverlaysAndTheBannerKeepTheirTapsFromTheUi) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    // A button over the whole screen stands for the game under the overlays.
    GameObject* root = GameObject::Create("UIRoot", nullptr, true);
    root->AddComponent<Canvas>();
    RectTransform* rect = GameObject::Create("btnEverywhere", root->transform(), true)->rectTransform();
    // Anchors at opposite corners with no size difference stretch the button over its whole
    // parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    rect->gameObject()->AddComponent<Image>();
    int clicks = 0;
    rect->gameObject()->AddComponent<Button>().onClick.AddListener(ListenerKey::Named(this, "count"),
                                                                   [&clicks] { ++clicks; });
    const Vector2 middle(kWidth * 0.5f, kHeight * 0.5f);

    // This shows that the button really works. Without it, the unchanged counts further down would
    // prove nothing.
    Tap(middle);
    ASSERT_EQ(clicks, 1) << "without an overlay the game gets the tap";

    CallInFrame([&] { Ad("ShowRewarVideoAd"); });
    Tap(middle);
    // A point near the screen's edge, away from the middle, checks that the overlay blocks more
    // than its own controls.
    Tap({10, kHeight - 10.0f});
    EXPECT_EQ(clicks, 1) << "taps on the rewarded video";
    // The overlay is down by the end of this tap, yet its lift must not fall through to the button
    // beneath.
    Tap(CentreOf(Control::RewardClose));
    EXPECT_EQ(h.overlay(), Overlay::None);
    EXPECT_EQ(clicks, 1) << "the tap that closes it";

    Ad("ShowBanner");
    const Rect banner = DesktopHost::BannerRect(kWidth, kHeight);
    Tap({banner.x + banner.width * 0.5f, banner.y + banner.height * 0.5f});
    EXPECT_EQ(clicks, 1) << "a tap on the banner";
    Tap(middle);
    EXPECT_EQ(clicks, 2) << "above the banner the game gets it";

    // A press that began on the game before the overlay came up ends on the game: its release
    // is not swallowed, so the UI is not left holding a pointer.
    nextPointer = {{PointerPhase::Down, middle}};
    Frame();
    // The interstitial comes up while the finger is still down on the game's button.
    CallInFrame([&] { Ad("ShowInsert"); });
    EXPECT_TRUE(EventSystem::Current().pointerHeld());
    nextPointer = {{PointerPhase::Up, middle}};
    Frame();
    EXPECT_FALSE(EventSystem::Current().pointerHeld());
    // A drag that starts on the interstitial stays the host's after it has closed.
    const int before = clicks;
    nextPointer = {{PointerPhase::Down, middle}};
    Frame();
    // 130 frames outlast the interstitial's 120, so it closes while the finger is still held and
    // the lift comes with no overlay up.
    Frames(130);
    EXPECT_EQ(h.overlay(), Overlay::None);
    nextPointer = {{PointerPhase::Up, middle}};
    Frame();
    EXPECT_EQ(clicks, before);
    EXPECT_FALSE(EventSystem::Current().pointerHeld());
}

// ---- vibration and analytics ----

TEST_F(DesktopHostTest, VibrationPulsesTheHaptics) {
    DesktopHost& h = MakeHost(AdsMode::Watch);
    h.CallActivity("callJava", {"iphoneVibrate", "20"});
    h.CallActivity("callJava", {"iphoneVibrate", "40"});
    // Each call gives one pulse whatever its second argument. The exact count relies on SetUp
    // having reset it.
    EXPECT_EQ(Haptics::pulseCount(), 2);
    EXPECT_EQ(h.overlay(), Overlay::None);
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    // getline drops the line end, and a file that cannot be opened gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(DesktopHostTest, AnalyticsEventsAreAppendedOnePerLine) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "popdoll_host_analytics";
    // Lines left by an interrupted run would be counted too, since the host appends. Removing a
    // folder that does not exist is not an error.
    std::filesystem::remove_all(folder);
    // Neither folder exists at this point, so the host has to create the missing directories
    // itself.
    const std::filesystem::path file = folder / "data" / "analytics.jsonl";
    const std::string first = R"({"level":"3","eventId":"start"})";
    {
        DesktopHost& h = MakeHost(AdsMode::Watch, file);
        h.CallActivity("sendEvent", {first});
        // An event spread over several lines must be packed onto one, or the file would no longer
        // hold one event per line.
        h.CallActivity("sendEvent", {"{\n  \"weapon\": \"1005\",\n  \"eventId\": \"buy\"\n}"});
        h.CallActivity("sendEvent", {"not json"});
        h.CallActivity("sendEvent", {R"(["a list"])"});
        // All four calls are counted as events, but only the two JSON objects are written. Text
        // that does not parse and a list at the top level are left out.
        EXPECT_EQ(h.analyticsEvents(), 4);
        EXPECT_EQ(h.analyticsWritten(), 2);
    }
    // A later run adds to the same file.
    MakeHost(AdsMode::Watch, file).CallActivity("sendEvent", {R"({"note":"line\nbreak inside","eventId":"x"})"});

    // The second host is still alive here, so its line must already be in the file without waiting
    // for the host to be destroyed.
    const std::vector<std::string> lines = Lines(file);
    // Two lines from the first host and one from the second. The test stops here on any other
    // count, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], first) << "written as sent";
    for (const std::string& line : lines) {
        // With exceptions turned off, a broken line parses to a discarded value, which is not an
        // object, so the failure message can show the line.
        const nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << line;
    }
    // ordered_json keeps the order of the text. Plain json sorts its keys and would put eventId
    // first whatever the file held.
    const auto second = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(second.begin().key(), "weapon") << "members keep their order";
    EXPECT_EQ(second["eventId"], "buy");
    // In the raw string the \n is a backslash and a letter, so it stays escaped on one line of the
    // file and becomes a real line break only when parsed.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["note"], "line\nbreak inside");
    std::filesystem::remove_all(folder);
}

TEST(AnalyticsFile, LivesBesideTheStore) {
    EXPECT_EQ(DesktopHost::AnalyticsFileBeside("/home/p/.local/share/popdoll/prefs.sqlite3"),
              std::filesystem::path("/home/p/.local/share/popdoll/analytics.jsonl"));
    // A bare file name has no folder, so the result is relative as well.
    EXPECT_EQ(DesktopHost::AnalyticsFileBeside("save.db"), std::filesystem::path("analytics.jsonl"));
    // SQLite's in-memory database has no place on disk, so there is nothing to put the file beside
    // and the path is empty, as it is for an empty name.
    EXPECT_TRUE(DesktopHost::AnalyticsFileBeside(":memory:").empty());
    EXPECT_TRUE(DesktopHost::AnalyticsFileBeside("").empty());
}

}  // namespace
