/*
 * Checks how the battle manager sorts screens into device types, hides the normal UI layer and
 * follows the game state through a battle, and how the game state manager treats a switch to the
 * state it is already in. The fixture gives each battle test a bare UI tree and fresh managers.
 * The tests then drive them by messages and state switches, and read the outcome from the
 * managers, the save and counters fed by message handlers.
 */
#include "game/battle/battle_mgr.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/routine/routine.h"
#include "engine/store/store.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_save.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_mgr.h"

namespace {

struct ScreenCase {
    int width, height;
    DeviceType expected;
};

class DeviceTypes : public testing::TestWithParam<ScreenCase> {};

TEST_P(DeviceTypes, ClassifiedBySinglePrecisionAspect) {
    EXPECT_EQ(BattleMgr::Classify(GetParam().width, GetParam().height), GetParam().expected);
}

// The cases sit on both sides of each limit, by width over height: 1000x2000 is 0.5 and still
// PhoneX while 1080x1920 is 0.5625 and Phone; 1400x2000 is 0.7 and still Phone while 1536x2048 is
// 0.75 and Ipad.
INSTANTIATE_TEST_SUITE_P(
    Screens, DeviceTypes,
    testing::Values(ScreenCase{1080, 1920, DeviceType::Phone}, ScreenCase{1080, 2340, DeviceType::PhoneX},
                    ScreenCase{1536, 2048, DeviceType::Ipad}, ScreenCase{1000, 2000, DeviceType::PhoneX},
                    ScreenCase{1400, 2000, DeviceType::Phone}, ScreenCase{540, 960, DeviceType::Phone}),
    [](const testing::TestParamInfo<ScreenCase>& p) {
        // GoogleTest takes only letters, digits and underscores here and needs unique names, so no
        // two cases may share a size.
        return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
    });

struct BattleTest : testing::Test {
    void SetUp() override {
        engine::Scene::ResetForTests();
        engine::Time::Reset();
        engine::Store::Open(engine::KeyValueStore::InMemory);
        Send::Instance().ClearForTests();
        WindowMgr::Instance().ClearForTests();
        engine::GameObject* root = engine::GameObject::Create("UIRoot", nullptr, true);
        // The layers are in place before the component is added, so a lookup made while adding it
        // already finds them.
        for (const char* layer : {"Normal", "Modal", "Tips", "System"})
            engine::GameObject::Create(layer, root->transform(), true);
        root->AddComponent<UIRootTwoD>();
        BattleMgr::Instance() = BattleMgr();
        GameStateMgr::Instance() = GameStateMgr();
    }
    void TearDown() override {
        engine::Routines::StopAllForTests();
        Send::Instance().ClearForTests();
        engine::Scene::ResetForTests();
        WindowMgr::Instance().ClearForTests();
        engine::Store::Close();
    }
};

TEST_F(BattleTest, HideSwitchTogglesTheNormalLayerAndPersists) {
    BattleMgr& battle = BattleMgr::Instance();
    battle.Init();
    engine::GameObject* normal = UIRootTwoD::Instance()->normalCanvas->gameObject();
    EXPECT_TRUE(normal->activeSelf());
    int changes = 0;
    Send::RegisterMsg(SendType::HideUIChange, {&changes, 1, [&](const MsgArgs&) { ++changes; }});
    Send::SendMsg(SendType::HideUIClick);
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_EQ(LocalSave::GetInt("HIDE_UI", -1), 1);
    Send::SendMsg(SendType::HideUIClick);
    EXPECT_TRUE(normal->activeSelf());
    EXPECT_EQ(LocalSave::GetInt("HIDE_UI", -1), 0);
    EXPECT_EQ(changes, 2);
    // The stored switch applies at the next start.
    LocalSave::SetBool("HIDE_UI", true);
    // A fresh manager over the same store and scene stands for a restart. The layer is visible at
    // this point, so only the stored switch can make Init hide it.
    BattleMgr::Instance() = BattleMgr();
    BattleMgr::Instance().Init();
    EXPECT_FALSE(normal->activeSelf());
}

TEST_F(BattleTest, StatesFollowTheGameStateAndWinLeavesForGameOverAfterOneAndAHalfSeconds) {
    BattleMgr& battle = BattleMgr::Instance();
    battle.Init();
    int refreshes = 0, addLevels = 0;
    Send::RegisterMsg(SendType::RefreshForce, {&refreshes, 1, [&](const MsgArgs&) { ++refreshes; }});
    Send::RegisterMsg(SendType::AddLevel, {&addLevels, 1, [&](const MsgArgs&) { ++addLevels; }});
    GameStateMgr& states = GameStateMgr::Instance();
    states.SwitchState(GameState::Main);
    EXPECT_EQ(battle.State(), BattleState::Wait);
    states.SwitchState(GameState::Battle);
    EXPECT_EQ(battle.State(), BattleState::Game);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(states.preState, GameState::Main);

    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(battle.State(), BattleState::GameOver);
    EXPECT_EQ(addLevels, 1);
    // Ninety frames make up the 1.5 seconds, 1/60 s each: after 89 about 1.483 s have passed and
    // the game is still in Battle, although the battle's own state changed at once.
    for (int i = 0; i < 89; ++i) engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(states.curState, GameState::Battle);
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(states.curState, GameState::GameOver);
}

TEST_F(BattleTest, SwitchingToTheSameStateIsLoggedAndCarriedOut) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    });
    int changes = 0;
    Send::RegisterMsg(SendType::ChangeState, {&changes, 1, [&](const MsgArgs&) { ++changes; }});
    GameStateMgr::Instance().SwitchState(GameState::Main);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    // The sink writes into the local vector, so it has to go before the vector does.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "The Same State Main, Please Check Code"), 1);
}

}  // namespace
