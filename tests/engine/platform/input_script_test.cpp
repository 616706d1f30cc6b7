// Input scripts: every malformed line is reported with its line number before anything runs;
// a good script drives the single pointer exactly as a finger would, frame by frame; other
// modules can add verbs to the table.
#include "engine/platform/input_script.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/platform/screenshots.h"
#include "engine/render/screen.h"

namespace platform_test {
namespace {

using namespace engine;
using engine::platform::InputScript;
using engine::platform::ScreenshotSchedule;

struct ScriptTest : testing::Test {
    void SetUp() override { Input::Reset(); }
    /// Run one frame of the script and return the pointer events it produced.
    std::vector<PointerEvent> Frame(InputScript& script, std::uint64_t frame) {
        Input::BeginFrame();
        script.RunFrame(frame);
        return Input::pointerEvents();
    }
};

TEST_F(ScriptTest, MalformedLinesAreAllReportedWithTheirNumbers) {
    InputScript script;
    const bool ok = script.Parse(
        "# a comment\n"
        "0 down 10 20\n"
        "\n"
        "x down 1 2\n"        // 4: no frame
        "5 jump 1 2\n"        // 5: unknown verb
        "6 drag 1\n"          // 6: too few
        "7 up 1 2 3\n"        // 7: too many
        "8 tap left 2\n"      // 8: not a number
        "9\n"                 // 9: no verb
        "10 key NoSuchKey\n"  // 10: not a key
        "11 up 10 20  # fine\n",
        "taps.txt");
    EXPECT_FALSE(ok);
    std::vector<int> lines;
    for (const auto& e : script.errors()) lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    const std::string report = script.ErrorReport();
    EXPECT_NE(report.find("taps.txt:5: unknown action 'jump'"), std::string::npos) << report;
    EXPECT_NE(report.find("taps.txt:8:"), std::string::npos);
    EXPECT_NE(report.find("'left' is not a number"), std::string::npos);
    EXPECT_EQ(script.commands().size(), 2u) << "the good lines are still read";
}

TEST_F(ScriptTest, UnreadableFileOrAFolderIsOneError) {
    InputScript script;
    EXPECT_FALSE(script.Load("/nonexistent/script.txt"));
    ASSERT_EQ(script.errors().size(), 1u);
    EXPECT_NE(script.ErrorReport().find("/nonexistent/script.txt"), std::string::npos);
    // A folder opens as a stream and reads as nothing: it must not pass for an empty script.
    EXPECT_FALSE(script.Load(testing::TempDir()));
    ASSERT_EQ(script.errors().size(), 1u);
    EXPECT_NE(script.ErrorReport().find("is a folder"), std::string::npos) << script.ErrorReport();
}

// Many commands on one frame: every tap's lift comes on the next frame, in the order of the
// lines, and the deferred work is taken out in one go (one at a time was quadratic: 100,000 taps
// on a frame took seconds).
TEST_F(ScriptTest, ManyTapsOnOneFrameAllLiftOnTheNextInOrder) {
    constexpr int kTaps = 100000;
    std::string text;
    for (int i = 0; i < kTaps; ++i) text += "0 tap " + std::to_string(i) + " 1\n";
    InputScript script;
    ASSERT_TRUE(script.Parse(text)) << script.ErrorReport();
    Log::SetConsoleLevel(LogLevel::Error);  // every tap but the first finds the finger down
    Frame(script, 0);
    EXPECT_EQ(script.deferredCount(), static_cast<std::size_t>(kTaps));
    Input::BeginFrame();
    int order = 0;
    bool inOrder = true;
    for (int i = 0; i < 3; ++i) script.Defer(1, [&order, &inOrder, i] { inOrder = inOrder && order++ == i; });
    script.RunFrame(1);
    Log::SetConsoleLevel(LogLevel::Info);
    EXPECT_EQ(script.deferredCount(), 0u);
    ASSERT_EQ(Input::pointerEvents().size(), 1u);  // the one finger lifts once; the rest are refused
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Up);
    EXPECT_EQ(Input::pointerEvents()[0].position, Vector2(0, 1));
    EXPECT_EQ(order, 3);
    EXPECT_TRUE(inOrder);
}

TEST_F(ScriptTest, PointerVerbsDriveTheFingerFrameByFrame) {
    InputScript script;
    ASSERT_TRUE(script.Parse("3 drag 40 50\n1 down 10 20\n2 drag 30 25.5\n4 up 40 50\n6 tap 5 6\n"))
        << script.ErrorReport();
    EXPECT_EQ(script.lastFrame(), 6u);
    EXPECT_TRUE(Frame(script, 0).empty());
    auto events = Frame(script, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[0].position, Vector2(10, 20));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    events = Frame(script, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Drag);
    EXPECT_EQ(events[0].delta, Vector2(20, 5.5f));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Frame(script, 3);
    events = Frame(script, 4);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_TRUE(Frame(script, 5).empty());
    // A tap: down on its frame, up on the next.
    events = Frame(script, 6);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    events = Frame(script, 7);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_EQ(events[0].position, Vector2(5, 6));
}

TEST_F(ScriptTest, KeyVerbPressesAndReleases) {
    InputScript script;
    ASSERT_TRUE(script.Parse("2 key escape\n")) << script.ErrorReport();
    Frame(script, 2);
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    Frame(script, 3);
    EXPECT_FALSE(Input::GetKeyDown("Escape"));
    EXPECT_TRUE(Input::GetKeyUp("Escape"));
}

TEST_F(ScriptTest, ModulesAddTheirOwnVerbs) {
    std::vector<std::string> clicked;
    InputScript::RegisterVerb(
        "click", {"WINDOW:PATH", 1, 1,
                  [](const std::vector<std::string>& args) -> std::string {
                      return args[0].find(':') == std::string::npos ? "expected WINDOW:PATH" : "";
                  },
                  [&clicked](const platform::ScriptCommand& c, InputScript&) { clicked.push_back(c.args[0]); }});
    InputScript bad;
    EXPECT_FALSE(bad.Parse("1 click MainWindow\n"));
    EXPECT_NE(bad.ErrorReport().find(":1: 'click': expected WINDOW:PATH"), std::string::npos) << bad.ErrorReport();
    InputScript good;
    ASSERT_TRUE(good.Parse("4 click MainWindow:Root/btnStart\n"));
    good.RunFrame(3);
    EXPECT_TRUE(clicked.empty());
    good.RunFrame(4);
    EXPECT_EQ(clicked, std::vector<std::string>{"MainWindow:Root/btnStart"});
}

TEST_F(ScriptTest, PointerRefusesWhatNoFingerCanDo) {
    Input::BeginFrame();
    EXPECT_FALSE(Input::PushPointer(PointerPhase::Up, {1, 1}));
    EXPECT_FALSE(Input::PushPointer(PointerPhase::Drag, {1, 1}));
    EXPECT_TRUE(Input::PushPointer(PointerPhase::Down, {1, 1}));
    EXPECT_FALSE(Input::PushPointer(PointerPhase::Down, {2, 2}));
    // Moves within a frame merge into one drag carrying the whole movement.
    EXPECT_TRUE(Input::PushPointer(PointerPhase::Drag, {3, 1}));
    EXPECT_TRUE(Input::PushPointer(PointerPhase::Drag, {6, 5}));
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[1].position, Vector2(6, 5));
    EXPECT_EQ(Input::pointerEvents()[1].delta, Vector2(5, 4));
}

TEST(Screenshots, ScheduleParsesAndAsksOnce) {
    ScreenshotSchedule shots;
    EXPECT_EQ(shots.Add("29:shot.png"), "");
    EXPECT_EQ(shots.Add("3:a/b:c.png"), "") << "only the first colon separates";
    EXPECT_NE(shots.Add("shot.png"), "");
    EXPECT_NE(shots.Add("x:shot.png"), "");
    EXPECT_NE(shots.Add("5:"), "");
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots.lastFrame(), 29u);
    Screen::TakeCaptures();
    EXPECT_EQ(shots.RequestDue(2), 0);
    EXPECT_EQ(shots.RequestDue(3), 1);
    EXPECT_EQ(shots.RequestDue(3), 0);
    EXPECT_EQ(shots.RequestDue(40), 1);
    EXPECT_EQ(Screen::TakeCaptures(), (std::vector<std::string>{"a/b:c.png", "shot.png"}));
}

TEST(Platform, ParseSize) {
    EXPECT_EQ(platform::ParseSize("540x960"), std::make_pair(540, 960));
    EXPECT_EQ(platform::ParseSize("1080X2340"), std::make_pair(1080, 2340));
    for (const char* bad : {"540", "x960", "540x", "0x960", "-5x7", "540x960x2", "a x b"})
        EXPECT_FALSE(platform::ParseSize(bad).has_value()) << bad;
}

}  // namespace
}  // namespace platform_test
