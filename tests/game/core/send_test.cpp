#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/send.h"

namespace {

struct Recorder {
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
    Send::RegisterMsg(SendType::RestartGame, {&b, &Recorder::OnMsg});
    Send::RegisterMsg(SendType::RestartGame, {&a, &Recorder::OnMsg});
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
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST_F(SendTest, WrongPayloadTypeFailsInHandlerAndEndsDispatch) {
    const int tag = 0;
    long long gold = -1;
    Send::RegisterMsg(SendType::GoldChange, {&tag, 1, [&](const MsgArgs& a) { gold = MsgArg<long long>(a, 0); }});
    Send::RegisterMsg(SendType::GoldChange, {&tag, 2, [&](const MsgArgs&) { log.push_back("after"); }});
    Send::SendMsg(SendType::GoldChange, {500LL});
    EXPECT_EQ(gold, 500);
    log.clear();
    EXPECT_THROW(Send::SendMsg(SendType::GoldChange, {500}), std::bad_any_cast);  // an int, not a long
    EXPECT_THROW(Send::SendMsg(SendType::GoldChange), std::out_of_range);       // no element at all
    EXPECT_TRUE(log.empty());
}

TEST(SendTypeNames, CatalogueHasAllSeventyTwoWithTheirNumbers) {
    const auto values = engine::EnumValues<SendType>();
    ASSERT_EQ(values.size(), 72u);
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(static_cast<int>(values[i]), static_cast<int>(i) + 1);
    EXPECT_EQ(engine::ToString(SendType::LevelCreateComplete), "LevelCreateComplete");
    EXPECT_EQ(engine::Parse<SendType>("refreshforce"), SendType::RefreshForce);
}

}  // namespace
