// The state of the current battle: the frame loop drives weapons and dolls only in Game; a win
// plays its sound and effect, advances the stage and 1.5 s later leaves for the game-over
// screen. Also owns the persisted hide-UI switch and the screen class used by window layouts.
#pragma once

#include "engine/base/enum_names.h"
#include "engine/routine/routine.h"
#include "game/battle/device_type.h"
#include "game/core/send.h"
#include "game/core/singleton.h"

enum class BattleState { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4, WaitGameOver = 5 };
ENGINE_ENUM_NAMES(BattleState, {BattleState::Wait, "Wait"}, {BattleState::Game, "Game"}, {BattleState::Pause, "Pause"},
                  {BattleState::WaitRevive, "WaitRevive"}, {BattleState::GameOver, "GameOver"},
                  {BattleState::WaitGameOver, "WaitGameOver"});

class BattleMgr : public Singleton<BattleMgr> {
public:
    static constexpr const char* HIDE_UI = "HIDE_UI";

    void Init();
    void InitMsg();
    void Clear();
    void ClearMsg();
    /// Has no work of its own; the frame loop calls it every frame.
    void Update() {}

    BattleState State() const { return state; }
    bool IsHideUI() const { return m_hideUI; }
    void SetIsHideUI(bool value);
    DeviceType GetDeviceType() const { return deviceType_; }
    /// The screen class of a width × height screen.
    static DeviceType Classify(int width, int height);

    void MainBattle() { state = BattleState::Wait; }
    void StartBattle();

    void OnGameWin(const MsgArgs&);
    void OnBackHome(const MsgArgs&) { isBackHome = true; }
    void OnChangeState(const MsgArgs& args);
    void OnHideUIClick(const MsgArgs&);
    engine::Routine CoDelayWin(float time);

    bool isBackHome = false;

private:
    void ApplyHideUI() const;

    BattleState state = BattleState::Wait;
    bool m_hideUI = false;
    DeviceType deviceType_ = DeviceType::Phone;
};
