/*
 * Carries out a change of top-level state in a fixed order: record the states, close window group
 * 0, do the entry work, then announce the change. Code called during the entry work therefore
 * already sees the new curState.
 */
#include "game/core/game_state_mgr.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/core/send.h"
#include "game/levels/level_mgr.h"
#include "game/ui/window_mgr.h"

void GameStateMgr::SwitchState(GameState state) {
    // Switching to the state in force is logged, then carried out in full all the same.
    if (state == curState)
        engine::Log::Error(engine::Format("The Same State {0}, Please Check Code", engine::ToString(state)));
    // A repeated switch makes preState equal to curState, so the state before it is lost.
    preState = curState;
    curState = state;
    WindowMgr& windows = WindowMgr::Instance();
    // Closing comes before the entry work, so a window opened below is not swept away with the old
    // ones.
    windows.CloseGroupWindow(0);
    switch (state) {
        case GameState::Loading:
            windows.OpenWindow("LoadingWindow");
            break;
        case GameState::Main:
            windows.OpenWindow("MainWindow");
            BattleMgr::Instance().MainBattle();
            break;
        case GameState::Battle:
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver:
            windows.OpenWindow(LevelMgr::Instance().IsVip() ? "VipGameOverWindow" : "GameOverWindow");
            break;
        // None lands here: it is logged, yet the state has changed and the message below still
        // goes out.
        default:
            engine::Log::Error("Undefined:" + engine::ToString(state));
            break;
    }
    // Posted last, so handlers run after the entry work.
    Send::SendMsg(SendType::ChangeState, {state});
}
