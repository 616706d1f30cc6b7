/*
 * Turns a body part into falling debris and signals when it should fall apart. TryBreakLink
 * detaches the part through Break and then recurses into its dependents; from then on Update and
 * OnCollisionEnter decide when breakEvent fires, using the isCurrent flag set at the break.
 */
#include "game/battle/link_proxy.h"

#include "engine/base/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/core/game_layers.h"
#include "game/core/send.h"

void LinkProxy::TryBreakLink(engine::Transform* destoryTR, bool current) {
    isCurrent = current;
    Break(destoryTR);
    // Copies of the handles: a dependent's break must not disturb this walk.
    const std::vector<engine::Ref<LinkProxy>> links = linkList;
    // Break has already set isBreak on this link, so links that list each other do not recurse
    // forever.
    for (const engine::Ref<LinkProxy>& link : links)
        if (LinkProxy* l = link.Get(); l && !l->isBreak) l->TryBreakLink(destoryTR, false);
}

void LinkProxy::Break(engine::Transform* destoryTR) {
    // Also switches on wantsUpdate, which starts the timer in Update.
    isBreak = true;
    engine::GameObject* go = gameObject();
    go->SetLayer(GameLayer::Player);
    transform()->SetParent(destoryTR, true);
    auto* capsule = go->GetComponent<engine::CapsuleCollider>();
    if (!capsule) capsule = &go->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kBreakRadius);
    capsule->SetHeight(kBreakHeight);
    capsule->SetDirection(0);
    FallFree(go);
    Send::SendMsg(SendType::HitPart);
}

engine::Rigidbody& LinkProxy::FallFree(engine::GameObject* go) {
    auto* body = go->GetComponent<engine::Rigidbody>();
    if (!body) body = &go->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(false);
    body->SetDrag(kDebrisDrag);
    body->SetAngularDrag(kDebrisAngularDrag);
    return *body;
}

void LinkProxy::Update() {
    if (!isBreak) return;
    curTime += engine::Time::deltaTime();
    if (curTime < maxTime) return;
    // The timer restarts and ignores isCallBack: with maxTime 1, a dependent part that touches
    // something at 0.4 s fires then and again at about 1 s.
    curTime = 0;
    isCallBack = true;
    breakEvent.Invoke();
}

void LinkProxy::OnCollisionEnter(const engine::Collision&) {
    // A part broken directly waits for its timer; one torn off with its parent falls apart at
    // its first touch.
    if (isCurrent || isCallBack) return;
    isCallBack = true;
    breakEvent.Invoke();
}
