// The game's top-level states. Each switch closes the default group's windows, does the new
// state's entry work and posts ChangeState.
#pragma once

#include "game/core/game_state.h"
#include "game/core/singleton.h"

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    void Init() {}
    void Clear() {}
    void SwitchState(GameState state);

    GameState curState = GameState::None;
    GameState preState = GameState::None;
};
