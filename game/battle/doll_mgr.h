// DollMgr: owns the dolls. When a level has been built it creates the stage's doll from its
// template ("Role/Doll{key}", falling back to 1001's) and doll data, routes hits and breaks to
// the doll in play, turns two broken legs into the death animation, and on a restart clears
// every doll and asks for the next level 0.2 s later. A restart during that wait starts it again,
// so one level is built however many restarts arrive together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "game/battle/doll_frame.h"
#include "game/battle/doll_info.h"
#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/levels/level_code.h"

class LinkProxy;

class DollMgr : public Singleton<DollMgr> {
public:
    static constexpr float kRestartDelay = 0.2f;  ///< seconds from RestartGame to ClearComplete
    /// The template used when a stage has none: the first stage of level 1.
    static constexpr int kFallbackDoll = levels::LevelCode(1, 0);

    /// Creates "DestroyRoot" and "DollRoot" and registers the handlers.
    void Init();
    void Clear() { ClearMsg(); }

    /// Has no work (the battle manager calls it when a battle starts).
    void StartBattle() {}
    /// A leg or foot part broke; both legs broken play the death animation.
    void BreakLeg(bool isLeft);
    /// The doll key of the stage the level manager has built: its level code.
    static int CurrentDollKey();

    void OnLevelCreateComplete(const MsgArgs& args);
    void OnBulletHit(const MsgArgs& args);
    void OnHitPrt(const MsgArgs& args);
    void OnDisconnectMuscle(const MsgArgs& args);
    void OnHitComplete(const MsgArgs&) {}
    void OnHitAnim(const MsgArgs& args);
    void OnRestartGame(const MsgArgs& args);

    std::vector<std::unique_ptr<DollInfo>> dollInfoList;
    DollInfo* curDollInfo = nullptr;  ///< the doll in play; null between a restart and the next build
    engine::Ref<engine::Transform> destoryTR;
    engine::Ref<engine::Transform> DollTR;
    std::string hitName;

private:
    using Handler = void (DollMgr::*)(const MsgArgs&);
    static const std::vector<std::pair<SendType, Handler>>& Handlers();
    void InitMsg();
    void ClearMsg();
    void CreateDoll();
    engine::Routine CoRestart();

    engine::RoutineHandle restartWait;  ///< the pending wait before ClearComplete
    /// The template of the doll built last, split for building; held, so that the unload of
    /// unused assets between stages keeps it for a restart of the same stage.
    std::shared_ptr<const DollFrame> frame_;
};
