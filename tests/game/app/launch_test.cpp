// The game booting in-process, headless and without a window: the start-up steps, one manager
// per frame, the states and the log lines.
#include "game/app/launch.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/store/store.h"
#include "game/app/first_scene.h"
#include "game/battle/battle_mgr.h"
#include "game/core/co_delegator.h"
#include "game/core/game_state_mgr.h"
#include "game/core/send.h"
#include "game/core/sound_mgr.h"
#include "game/economy/currency_mgr.h"
#include "game/levels/level_mgr.h"

namespace {

TEST(Startup, StepsRunOnePerFrameAndMainComesOnlyAfterTheLast) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Scene::ResetForTests();
    engine::Time::Reset();
    engine::Store::Open(engine::KeyValueStore::InMemory);
    engine::Resources::SetRoot(std::filesystem::path(POPDOLL_BUILD_DIR) / "assets");
    engine::Random::InitState(5);
    std::vector<std::string> infos;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Info) infos.push_back(e.text);
    });
    std::vector<std::string> states;
    const int tag = 0;
    Send::RegisterMsg(SendType::ChangeState, {&tag, 1, [&](const MsgArgs& a) {
                                                  states.push_back(engine::ToString(MsgArg<GameState>(a, 0)));
                                              }});

    engine::GameObject* launchObject = BuildFirstScene();
    Launch* launch = launchObject->GetComponent<Launch>();
    ASSERT_TRUE(launch);
    EXPECT_EQ(infos.front(), " Launch Awake Begin......");
    // Awake made sure of the routine host and the sound manager on the same object.
    EXPECT_TRUE(launchObject->GetComponent<CoDelegator>());
    EXPECT_TRUE(launchObject->GetComponent<SoundMgr>());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(launch->initStep, -1);

    // Frame 1: Start → Loading, the tables, step 0 at once.
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(states, std::vector<std::string>{"Loading"});
    EXPECT_EQ(launch->initStep, 0);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "LoadTable:<weapon> end !!! cnt:20"), infos.end());
    // Each later frame runs one more step; the frame loop ticks all along.
    for (int step = 1; step <= 10; ++step) {
        engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
        EXPECT_EQ(launch->initStep, step);
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading) << step;
        EXPECT_EQ(BattleMgr::Instance().State(), BattleState::Wait);
    }
    EXPECT_EQ(LevelMgr::Instance().CurCreateLevel(), 1);  // step 9 built the first level
    engine::Scene::Current().RunFrame(engine::Time::fixedDeltaTime);
    EXPECT_EQ(launch->initStep, 11);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_EQ(states, (std::vector<std::string>{"Loading", "Main"}));
    // A fresh install: level 1, stage 0, no gold.
    EXPECT_EQ(LevelMgr::Instance().CurLevel(), 1);
    EXPECT_EQ(LevelMgr::Instance().StageLevel(), 0);
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold(), 0);

    engine::Log::RemoveSink(sink);
    Send::Instance().ClearForTests();
    engine::Scene::ResetForTests();
    engine::Store::Close();
}

}  // namespace
