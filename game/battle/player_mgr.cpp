/*
 * Turns pointer input into weapon aim. With a Line weapon, the points hit by a press and its drags
 * build up a drawn stroke, which the release sends off in one message; with a Laser weapon each
 * press or drag that hits sends its aim point at once. The fields line, linePosList and knifeZList
 * describe the current stroke and are reset together on release and on restart.
 */
#include "game/battle/player_mgr.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "game/core/game_layers.h"
#include "game/core/object_pool.h"
#include "game/core/pointer_arg.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_mgr.h"

const Send::HandlerTable<PlayerMgr>& PlayerMgr::Handlers() {
    static const Send::HandlerTable<PlayerMgr> handlers = {
        {SendType::CtrlUp, &PlayerMgr::OnCtrlUp},
        {SendType::CtrlDown, &PlayerMgr::OnCtrlDown},
        {SendType::CtrlDrag, &PlayerMgr::OnCtrlDrag},
        {SendType::RestartGame, &PlayerMgr::OnRestartGame},
    };
    return handlers;
}

void PlayerMgr::InitMsg() {
    Send::RegisterAll(this, Handlers());
}

void PlayerMgr::ClearMsg() {
    Send::UnregisterAll(this, Handlers());
}

bool PlayerMgr::CheckHit(const engine::Ray& ray, engine::RaycastHit& hit) const {
    return CheckAimHit(ray, hit);
}

void PlayerMgr::OnCtrlDown(const MsgArgs& args) {
    const engine::Vector2 p = PointerPosition(args);
    ctrlDown = true;
    downPos = p;
    // After a stroke OnCtrlUp has already fetched the next line, so this covers the first stroke,
    // the one after a restart and a fetch that failed.
    if (WeaponMgr::Instance().IsSameShotType(ShotType::Line) && !line) CreateLine();
    // Called for every weapon, since UseKnife checks the shot type itself.
    UseKnife(p);
    if (WeaponMgr::Instance().IsSameShotType(ShotType::Laser)) UseGun(p);
}

void PlayerMgr::OnCtrlDrag(const MsgArgs& args) {
    const engine::Vector2 p = PointerPosition(args);
    UseKnife(p);
    if (WeaponMgr::Instance().IsSameShotType(ShotType::Laser)) UseGun(p);
}

void PlayerMgr::UseKnife(engine::Vector2 p) {
    if (!WeaponMgr::Instance().IsSameShotType(ShotType::Line)) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(p);
    engine::RaycastHit hit;
    if (!CheckHit(ray, hit)) return;
    // The aiming test took the skin first; only skin points give the stroke its depth.
    if (hit.collider && hit.collider->gameObject()->layer() == GameLayer::Skin) knifeZList.push_back(hit.point.z);
    // Every hit extends the line, but only skin hits add a depth: five hits with two on skin give
    // five positions and two depths, and a stroke that misses the skin has none.
    SetLine(hit.point);
}

void PlayerMgr::UseGun(engine::Vector2 p) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(p);
    engine::RaycastHit hit;
    if (!CheckHit(ray, hit)) return;
    Send::SendMsg(SendType::WeaponFollow, {ray.origin, hit.point, p});
}

void PlayerMgr::SetLine(const engine::Vector3& point) {
    // The point is kept even without a renderer, so the stroke still reaches the weapon when the
    // pool gave no line.
    linePosList.push_back(point);
    if (engine::LineRenderer* renderer = line.Get()) renderer->SetPositions(linePosList);
}

void PlayerMgr::OnCtrlUp(const MsgArgs& args) {
    if (!ctrlDown) return;
    ctrlDown = false;
    const engine::Vector2 p = PointerPosition(args);
    // Sent for every shot type, hence before the Line check.
    Send::SendMsg(SendType::PlayerCtrlUp, args);
    if (!WeaponMgr::Instance().IsSameShotType(ShotType::Line)) return;
    // Must go out before the lists are cleared. The release point p travels separately and is not
    // added to linePosList.
    Send::SendMsg(SendType::WeaponFollowRelatives, {linePosList, downPos, p, knifeZList});
    if (engine::LineRenderer* renderer = line.Get())
        if (LineProxy* proxy = renderer->gameObject()->GetComponent<LineProxy>()) proxy->isHide = true;
    // Let go of the finished line so that the next stroke draws into a new one; if CreateLine gets
    // nothing, this stays null and the next press tries again.
    line = nullptr;
    linePosList.clear();
    knifeZList.clear();
    CreateLine();
}

void PlayerMgr::CreateLine() {
    engine::GameObject* go = ObjectPool::Instance().Get("Env", "Line", false);
    if (!go) return;
    line = go->GetComponent<engine::LineRenderer>();
    LineProxy* proxy = go->GetComponent<LineProxy>();
    if (!proxy) proxy = &go->AddComponent<LineProxy>();
    go->SetActive(true);
    const engine::Ref<LineProxy> ref(proxy);
    // The pool may hand back a line used before, so its proxy is listed only once.
    if (std::find(lineProxyList.begin(), lineProxyList.end(), ref) == lineProxyList.end()) lineProxyList.push_back(ref);
}

void PlayerMgr::OnRestartGame(const MsgArgs&) {
    if (engine::LineRenderer* renderer = line.Get())
        if (LineProxy* proxy = renderer->gameObject()->GetComponent<LineProxy>()) proxy->ClearData();
    line = nullptr;
    linePosList.clear();
    knifeZList.clear();
    // Lines of earlier strokes are reachable only through this list. It also holds the current
    // line's proxy, so ClearData has to tolerate a second call.
    for (const auto& proxy : lineProxyList)
        if (LineProxy* p = proxy.Get()) p->ClearData();
}
