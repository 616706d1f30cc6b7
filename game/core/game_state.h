// The game's top-level states. Every switch closes the main window group and opens the new
// state's window; the state also travels on the bus (ChangeState).
#pragma once

#include "engine/base/enum_names.h"

enum class GameState {
    None = 0,  ///< before start-up only
    Loading = 1,
    Main = 2,
    Battle = 3,
    GameOver = 4,
};

ENGINE_ENUM_NAMES(GameState, {GameState::None, "None"}, {GameState::Loading, "Loading"}, {GameState::Main, "Main"},
                  {GameState::Battle, "Battle"}, {GameState::GameOver, "GameOver"});
