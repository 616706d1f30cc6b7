/*
 * Keeps one doll in play, routes battle messages to it and recycles the records behind it. A
 * completed level leads to CreateDoll, which picks a record, asks for the role data, builds an
 * instance from the split template and starts it. Hits and broken links then go through
 * curDollInfo, which is null between a restart and the next build, so the handlers that use it
 * test it first. Init has to run before the first level completes, because dolls are built under
 * the roots it creates.
 */
#include "game/battle/doll_mgr.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "game/battle/doll_info.h"
#include "game/battle/link_proxy.h"
#include "game/core/co_delegator.h"
#include "game/core/game_layers.h"
#include "game/core/game_state_mgr.h"
#include "game/core/local_asset_mgr.h"
#include "game/levels/level_mgr.h"

// InitMsg and ClearMsg both walk this table, so an entry added here is registered and unregistered
// alike.
const std::vector<std::pair<SendType, DollMgr::Handler>>& DollMgr::Handlers() {
    static const std::vector<std::pair<SendType, Handler>> handlers = {
        {SendType::LevelCreateComplete, &DollMgr::OnLevelCreateComplete},
        {SendType::BulletHit, &DollMgr::OnBulletHit},
        {SendType::HitPart, &DollMgr::OnHitPrt},
        {SendType::DisconnectMuscle, &DollMgr::OnDisconnectMuscle},
        {SendType::HitComplete, &DollMgr::OnHitComplete},
        {SendType::HitAnim, &DollMgr::OnHitAnim},
        {SendType::RestartGame, &DollMgr::OnRestartGame},
    };
    return handlers;
}

void DollMgr::Init() {
    destoryTR = engine::GameObject::Create("DestroyRoot")->transform();
    DollTR = engine::GameObject::Create("DollRoot")->transform();
    // Broken parts and freed bones fall through the ragdoll bodies of the doll that still
    // stands: those are invisible, and debris bouncing off them would bounce off thin air.
    engine::Physics::IgnoreLayerCollision(GameLayer::Player, GameLayer::Ragdoll);
    InitMsg();
}

void DollMgr::InitMsg() {
    for (const auto& [type, handler] : Handlers()) Send::RegisterMsg(type, {this, handler});
}

void DollMgr::ClearMsg() {
    for (const auto& [type, handler] : Handlers()) Send::UnregisterMsg(type, {this, handler});
}

int DollMgr::CurrentDollKey() {
    return LevelMgr::Instance().CurLevelCode();
}

void DollMgr::CreateDoll() {
    DollInfo* record = nullptr;
    // State None marks a record as free. The list grows only when no record is free, and since it
    // holds pointers, growth does not move the existing records.
    for (const auto& info : dollInfoList)
        if (info->State() == DollState::None) {
            record = info.get();
            break;
        }
    if (!record) record = dollInfoList.emplace_back(std::make_unique<DollInfo>()).get();
    curDollInfo = record;

    const int id = CurrentDollKey();
    // The doll data first, so that the parts find their balls' rings when they are bound.
    Send::SendMsg(SendType::TryLoadRoleData, {id});
    LocalAssetMgr& assets = LocalAssetMgr::Instance();
    std::shared_ptr<engine::Template> tmpl = assets.Load_Prefab(engine::Format("Role/Doll{0}", id), true);
    if (!tmpl) tmpl = assets.Load_Prefab(engine::Format("Role/Doll{0}", kFallbackDoll), true);
    if (!tmpl) {
        engine::Log::Error(
            engine::Format("no doll template for {0} nor {1}; the stage has no doll", id, kFallbackDoll));
        // The record was never initialised, so it is still free for the next build; with the
        // pointer null, later hits are ignored.
        curDollInfo = nullptr;
        return;
    }
    // The split is redone only when the template object differs from the last one, so two stages
    // in a row that fall back to the same template share a frame.
    if (!frame_ || frame_->source() != tmpl) frame_ = DollFrame::From(tmpl);
    engine::GameObject* instance = frame_->Build(DollTR.Get(), record->pooledBalls);
    record->Init(instance, destoryTR.Get());
    record->SetData(id);
}

void DollMgr::OnLevelCreateComplete(const MsgArgs& args) {
    CreateDoll();
    // A true fourth argument leaves the game state as it is. The doll is created first, so
    // whatever reacts to the state switch or to CheckRate already finds it.
    if (!MsgArgOf<SendType::LevelCreateComplete, 3>(args)) GameStateMgr::Instance().SwitchState(GameState::Main);
    Send::SendMsg(SendType::CheckRate);
}

void DollMgr::OnBulletHit(const MsgArgs& args) {
    if (curDollInfo)
        curDollInfo->HitPart(MsgArgOf<SendType::BulletHit, 0>(args), MsgArgOf<SendType::BulletHit, 1>(args));
}

void DollMgr::OnHitPrt(const MsgArgs&) {
    if (!curDollInfo) return;
    // LinkProxy::Break posts this message for each part it detaches: a link with two unbroken
    // dependents, which have none of their own, posts it three times.
    curDollInfo->LetGoBrokenParts();
    curDollInfo->CheckWin();
}

void DollMgr::OnDisconnectMuscle(const MsgArgs& args) {
    if (curDollInfo) curDollInfo->TryDisconnectedMuscle(MsgArgOf<SendType::DisconnectMuscle, 0>(args));
}

void DollMgr::OnHitAnim(const MsgArgs& args) {
    hitName = MsgArgOf<SendType::HitAnim, 0>(args);
}

void DollMgr::OnRestartGame(const MsgArgs&) {
    // Emptied before the teardown, so that a message arriving during it finds no doll to act on.
    curDollInfo = nullptr;
    hitName.clear();
    for (const auto& info : dollInfoList)
        if (info->State() != DollState::None) info->ClearData();
    // One wait at a time: a second restart inside the wait replaces it rather than adding a
    // second ClearComplete, which would build a second level and a second doll.
    if (engine::Routines::IsRunning(restartWait)) CoDelegator::StopCoroutineEx(restartWait);
    restartWait = CoDelegator::Coroutine(CoRestart(), "CoRestart");
}

engine::Routine DollMgr::CoRestart() {
    co_await engine::WaitForSeconds{kRestartDelay};
    Send::SendMsg(SendType::ClearComplete);
}

void DollMgr::BreakLeg(bool isLeft) {
    if (!curDollInfo) return;
    // Left then right: the first call reads right as unbroken and only sets a flag, the second
    // reads left as broken and plays Death. Repeating one leg while the other is whole does
    // nothing more.
    const bool otherBroken = isLeft ? curDollInfo->IsRightBreak() : curDollInfo->IsLeftBreak();
    if (isLeft) {
        curDollInfo->SetIsLeftBreak(true);
    } else {
        curDollInfo->SetIsRightBreak(true);
    }
    if (otherBroken) curDollInfo->PlayAnim(AnimState::Death);
}
