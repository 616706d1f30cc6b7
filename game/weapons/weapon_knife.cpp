/*
 * Carries a blade along the drawn line as a chain of tweens, each stage started by the completion
 * of the one before: flight to the first point, sweep with collider and slash on, flight back,
 * turn upright. moveTW and rotateTW hold the running tweens, so a new stroke or ClearData can stop
 * the chain by killing them. Contacts during the sweep go out as hit messages. LineProxy
 * separately fades the drawn line and returns it to the pool.
 */
#include "game/weapons/weapon_knife.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "game/core/object_pool.h"
#include "game/core/send.h"

WeaponKnifeInfo::WeaponKnifeInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponInfo(itemGO, refWeapon) {
    if (engine::Transform* model = WeaponOriginTR())
        boxCollider = model->gameObject()->GetComponent<engine::BoxCollider>();
    if (!boxCollider)
        engine::Log::Error("blade {} has no box collider on weapon/weapon; it cuts nothing", itemGO->name());
    // The collider starts off so that a resting blade hits nothing.
    SetCollider(false);
    if (engine::GameObject* go = ObjectPool::Instance().Get("Env", "BladeTrail", false)) {
        trail = go->GetComponent<BladeTrail>();
        if (!trail) trail = &go->AddComponent<BladeTrail>();
    }
}

void WeaponKnifeInfo::SetTrail(bool sweeping) {
    BladeTrail* slash = trail.Get();
    if (!slash) return;
    if (sweeping) {
        slash->Follow(Trans());
    } else {
        slash->Stop();
    }
}

void WeaponKnifeInfo::SetCollider(bool on) {
    if (engine::BoxCollider* box = boxCollider.Get()) box->SetEnabled(on);
}

void WeaponKnifeInfo::ClearData() {
    // Put away mid-stroke, the stroke ends here: its later stages would switch the blade back on.
    rotateTW.Kill();
    moveTW.Kill();
    striking_ = false;
    SetCollider(false);
    if (BladeTrail* slash = trail.Get()) slash->Clear();
    WeaponInfo::ClearData();
}

void WeaponKnifeInfo::FollowRelatives(const std::vector<engine::Vector3>& posList, engine::Vector2 startPoint,
                                      engine::Vector2 endPoint, const std::vector<float>& zList) {
    if (zList.empty()) return;  // the line never crossed the doll
    engine::Transform* t = Trans();
    if (!t) return;
    // Every point of the stroke goes into the plane of the nearest skin point.
    const float z = *std::min_element(zList.begin(), zList.end());
    // Only the smallest depth is used: depths 2.1, 1.8 and 2.4 put every point at z = 1.8, and
    // zList need not be as long as posList.
    std::vector<engine::Vector3> moveList;
    moveList.reserve(posList.size());
    for (const engine::Vector3& p : posList) moveList.emplace_back(p.x, p.y, z);
    // The first point is the flight's goal and the rest form the sweep, so two are needed. A
    // shorter line leaves before the sound and the count.
    if (moveList.size() < 2) return;

    PlayFireSound();
    CountShot();
    // The blade's edge leads: screen up and the stroke's direction give the turn about z.
    const float f = GetAngle(engine::Vector3(startPoint + engine::Vector2(0, 1), 0), engine::Vector3(endPoint, 0),
                             engine::Vector3(startPoint, 0));
    rotateTW.Kill();
    // An upward stroke has f = 0 and gives 540, the same pose as 180; f = 90 gives 450, the same
    // as 90. Shortest mode avoids the full extra turn.
    rotateTW = engine::Tween::Rotate(t, engine::Vector3(0, 0, 360 - f + 180), kTurnTime, engine::RotateMode::Shortest);
    moveTW.Kill();
    striking_ = true;
    SetTrail(false);  // the flight to the new stroke's start leaves no slash

    const engine::Vector3 first = moveList.front();
    // The flight already ends at the first point, so the sweep's path holds just the points after
    // it.
    moveList.erase(moveList.begin());
    moveTW = engine::Tween::Move(t, first, kTurnTime).OnComplete([this, path = std::move(moveList)]() mutable {
        // The transform is fetched anew in each stage, since the scene object may have gone while
        // the tween ran.
        engine::Transform* self = Trans();
        if (!self) return;
        SetCollider(true);
        SetTrail(true);
        // Storing the next stage in moveTW keeps Kill aimed at whatever is running now.
        moveTW =
            engine::Tween::Path(self, std::move(path), kSweepTime, engine::PathType::Linear, 10).OnComplete([this] {
                // The stroke counts as over before the flight back, which runs with the collider
                // off and cuts nothing.
                striking_ = false;
                SetCollider(false);
                SetTrail(false);
                engine::Transform* back = Trans();
                if (!back) return;
                moveTW = engine::Tween::Move(back, originPos, kReturnTime).OnComplete([this] {
                    // The last turn belongs to rotateTW, so the next stroke's kill of that tween
                    // also ends an unfinished turn back.
                    moveTW = {};
                    if (engine::Transform* turn = Trans())
                        rotateTW = engine::Tween::Rotate(turn, engine::Vector3(0), kTurnBackTime);
                });
            });
    });
}

void WeaponKnifeInfo::OnTriggerEnter(engine::Collider* collider) {
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), 0.0f});
    Send::SendMsg(SendType::HitComplete);
}

void LineProxy::Awake() {
    lineRender = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* line = lineRender.Get())
        if (const engine::Material* material = line->sharedMaterial()) lineColor = material->color;
}

void LineProxy::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (engine::LineRenderer* line = lineRender.Get())
        line->SetPropertyColor("_Color", engine::Color(lineColor.r, lineColor.g, lineColor.b, alpha));
}

void LineProxy::Update() {
    if (!isHide) return;
    curTime += engine::Time::deltaTime();
    // The factor 4 is 1 / HIDE_TIME, so alpha falls from 1 to 0 over the fade: at 0.1 s it is
    // (0.25 - 0.1) * 4 = 0.6. Change both together.
    SetAlpha((HIDE_TIME - curTime) * 4);
    if (curTime >= HIDE_TIME) ClearData();
}

void LineProxy::ClearData() {
    // An inactive line is already put away; this keeps it from being recycled twice.
    if (!gameObject()->activeSelf()) return;
    isHide = false;
    curTime = 0;
    if (engine::LineRenderer* line = lineRender.Get()) line->SetPositionCount(0);
    // Full alpha is restored before recycling, so the next line drawn with this object does not
    // begin faded.
    SetAlpha(1);
    ObjectPool::Instance().Recycle(gameObject(), true);
}
