/*
 * Checks the message bus: which handlers a post runs, in what order and with what payload.
 * Handlers mostly write their name into a log, so comparing that log shows the order of calls. A
 * post runs its handlers before it returns, works on a copy of the handler list, and lets a
 * handler's exception out to the sender. The bus is one shared instance, so the fixture empties it
 * before and after each test.
 */
#include "game/core/send.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/support/log_capture.h"

namespace {

struct Recorder {
    // Points at the fixture's log, so several recorders write into one list and their relative
    // order shows.
    std::vector<std::string>* log;
    std::string name;
    void OnMsg(const MsgArgs&) { log->push_back(name); }
};

struct SendTest : testing::Test {
    void SetUp() override { Send::Instance().ClearForTests(); }
    void TearDown() override { Send::Instance().ClearForTests(); }
    std::vector<std::string> log;
};

TEST_F(SendTest, HandlersRunInRegistrationOrderAndRegisterOnce) {
    Recorder a{&log, "a"}, b{&log, "b"};
    // b is registered before a, so the expected order can come only from registration and not from
    // the names.
    Send::RegisterMsg(SendType::RestartGame, {&b, &Recorder::OnMsg});
    Send::RegisterMsg(SendType::RestartGame, {&a, &Recorder::OnMsg});
    // Each braced pair builds a fresh callback object. It counts as the one already registered
    // because it names the same object and method, and UnregisterMsg below finds it the same way.
    Send::RegisterMsg(SendType::RestartGame, {&b, &Recorder::OnMsg});  // already there
    Send::SendMsg(SendType::RestartGame);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    Send::UnregisterMsg(SendType::RestartGame, {&b, &Recorder::OnMsg});
    Send::UnregisterMsg(SendType::RestartGame, {&b, &Recorder::OnMsg});  // not there: nothing
    Send::UnregisterMsg(SendType::GameWin, {&b, &Recorder::OnMsg});      // no list: nothing
    log.clear();
    Send::SendMsg(SendType::RestartGame);
    Send::SendMsg(SendType::TimeUpdate);  // nobody listens
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Send::Instance().HandlerCount(SendType::RestartGame), 1u);
}

TEST_F(SendTest, NestedDispatchFinishesBeforeOuterContinues) {
    // GameWin: the first handler posts AddLevel, whose handler runs before the second GameWin handler.
    const int tag = 0;
    // A lambda cannot be compared, so the address of tag together with a number says which handler
    // this is. The three handlers share the tag and differ in the number.
    Send::RegisterMsg(SendType::GameWin, {&tag, 1, [&](const MsgArgs&) {
                                              log.push_back("BattleMgr.OnGameWin");
                                              Send::SendMsg(SendType::AddLevel);
                                          }});
    Send::RegisterMsg(SendType::AddLevel, {&tag, 2, [&](const MsgArgs&) { log.push_back("LevelMgr.OnAddLevel"); }});
    Send::RegisterMsg(SendType::GameWin, {&tag, 3, [&](const MsgArgs&) { log.push_back("LevelMgr.OnGameWin"); }});
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(log, (std::vector<std::string>{"BattleMgr.OnGameWin", "LevelMgr.OnAddLevel", "LevelMgr.OnGameWin"}));
}

TEST_F(SendTest, ChangesDuringDispatchApplyFromTheNextPost) {
    const int tag = 0;
    BroadcastCallBack late(&tag, 9, [&](const MsgArgs&) { log.push_back("late"); });
    BroadcastCallBack second(&tag, 2, [&](const MsgArgs&) { log.push_back("second"); });
    // self starts with an empty body and then gets its real one, which captures self by reference
    // and passes it to UnregisterMsg when it runs. Tag and number stay the same, so the bus finds
    // the registered handler.
    BroadcastCallBack self(&tag, 3, [&](const MsgArgs&) {});
    self = BroadcastCallBack(&tag, 3, [&](const MsgArgs&) {
        log.push_back("self");
        Send::UnregisterMsg(SendType::HitPart, self);
    });
    Send::RegisterMsg(SendType::HitPart, {&tag, 1, [&](const MsgArgs&) {
                                              log.push_back("first");
                                              Send::RegisterMsg(SendType::HitPart, late);
                                              Send::UnregisterMsg(SendType::HitPart, second);
                                          }});
    Send::RegisterMsg(SendType::HitPart, second);
    Send::RegisterMsg(SendType::HitPart, self);
    Send::SendMsg(SendType::HitPart);
    // "second" was removed during the dispatch but still in its copy; "late" waits.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "self"}));
    log.clear();
    Send::SendMsg(SendType::HitPart);
    // The first post left the list as first, late. In this one the first handler adds late and
    // removes second again, and both calls change nothing: late is already there and second is
    // already gone.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(SendTest, WrongPayloadTypeFailsInHandlerAndEndsDispatch) {
    const int tag = 0;
    // Starts at a value that is never sent, so 500 shows that the handler ran and read its
    // element.
    long long gold = -1;
    Send::RegisterMsg(SendType::GoldChange, {&tag, 1, [&](const MsgArgs& a) { gold = MsgArg<long long>(a, 0); }});
    Send::RegisterMsg(SendType::GoldChange, {&tag, 2, [&](const MsgArgs&) { log.push_back("after"); }});
    Send::SendMsg(SendType::GoldChange, {500LL});
    EXPECT_EQ(gold, 500);
    log.clear();
    // Elements are held as std::any, and any_cast wants the exact type: an int 500 is not widened
    // to long long. The exception leaves SendMsg from the first handler, so the second never runs
    // and the log stays empty.
    EXPECT_THROW(Send::SendMsg(SendType::GoldChange, {500}), std::bad_any_cast);  // an int, not a long
    EXPECT_THROW(Send::SendMsg(SendType::GoldChange), std::out_of_range);         // no element at all
    EXPECT_TRUE(log.empty());
}

// Posts that break their message's declaration are reported, one line per wrong position,
// before the handlers run; a matching post (or a matching empty one) says nothing.
TEST_F(SendTest, PayloadThatBreaksItsDeclarationIsReported) {
    // Without the checks no report would be logged and the cases below would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(Send::ChecksPayloads()) << "the test build checks every post";
    struct Case {
        SendType type;
        MsgArgs args;
        std::vector<std::string> report;
    };
    // Positions count from zero. A ChangeLevel post needs an int at [0] and at [1], so a double
    // and a long long together give two lines, in position order.
    const std::vector<Case> cases = {
        {SendType::ChangeLevel, {6, 3}, {}},
        {SendType::ChangeLevel, {6.0f, 3}, {"ChangeLevel [0]: expected int (level), found float"}},
        {SendType::ChangeLevel, {6}, {"ChangeLevel [1]: expected int (stage, counted from 1), found nothing"}},
        {SendType::ChangeLevel,
         {6.0, 3LL},
         {"ChangeLevel [0]: expected int (level), found double",
          "ChangeLevel [1]: expected int (stage, counted from 1), found long long"}},
        {SendType::GoldChange, {500}, {"GoldChange [0]: expected long long (gold now held), found int"}},
        {SendType::RestartGame, {}, {}},
        {SendType::RestartGame, {true}, {"RestartGame [0]: expected nothing (the message carries 0), found bool"}},
        {SendType::ExpChange,
         {0.5f},
         {"ExpChange [0]: expected nothing (the message carries no traffic in this game), found float"}},
    };
    LogCapture logs;
    int handled = 0;
    const int tag = 0;
    // This handler reads no element, so a wrong payload cannot make it throw. Of the message types
    // in the table only ChangeLevel has a handler, and its four cases, three of them reported,
    // give the count of 4 at the end.
    Send::RegisterMsg(SendType::ChangeLevel, {&tag, 1, [&](const MsgArgs&) { ++handled; }});
    for (const Case& c : cases) {
        logs.Clear();
        Send::SendMsg(c.type, c.args);
        std::vector<std::string> expected;
        for (const std::string& line : c.report)
            expected.push_back("message bus: " + line + "; the sender must follow PayloadOf in game/core/send_type.h");
        EXPECT_EQ(logs.errors, expected) << engine::ToString(c.type) << " with " << c.args.size() << " elements";
        // The same reports, taken directly: the bus adds only the text before and after each one.
        EXPECT_EQ(PayloadMismatches(c.type, c.args), c.report);
    }
    EXPECT_EQ(handled, 4) << "a reported post is still dispatched";
}

TEST(SendTypeNames, CatalogueHasAllSeventyTwoWithTheirNumbers) {
    const auto values = engine::EnumValues<SendType>();
    ASSERT_EQ(values.size(), 72u);
    // The numbers run from 1 to 72 without a gap, so index 0 holds 1 and index 71 holds 72.
    // Inserting a member in the middle would shift the later ones and fail here.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(static_cast<int>(values[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(engine::ToString(SendType::LevelCreateComplete), "LevelCreateComplete");
    // Parsing ignores upper and lower case.
    EXPECT_EQ(engine::Parse<SendType>("refreshforce"), SendType::RefreshForce);
}

}  // namespace
