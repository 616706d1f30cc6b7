#include "game/weapons/weapon_thrown.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/battle/battle_mgr.h"
#include "game/core/particle_mgr.h"
#include "game/core/send.h"
#include "game/core/tool_mgr.h"

namespace {

std::uint32_t SkinMask() {
    return engine::LayerMask::GetMask({"Skin"});
}

// Point k of n on a circle of radius r around p in the world x-y plane, at p's depth; point 0
// lies straight above.
engine::Vector3 RingPoint(const engine::Vector3& p, float r, int k, int n) {
    const float a = static_cast<float>(k) * (360.0f / static_cast<float>(n)) * engine::math::kDeg2Rad;
    return {p.x + r * std::sin(a), p.y + r * std::cos(a), p.z};
}

engine::Vector3 ColliderCentre(const engine::Collider& collider) {
    return collider.transform()->TransformPoint(collider.center());
}

// A thrown weapon's contact reports only while the battle runs (not after the win).
void ReportContact(engine::Collider* collider) {
    if (BattleMgr::Instance().State() != BattleState::Game) return;
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), 0.0f});
    Send::SendMsg(SendType::HitComplete);
}

}  // namespace

void WeaponSniperInfo::MuzzleLine(engine::Vector3& start, engine::Vector3& target) const {
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    start = muzzle->position();
    target = start + muzzle->forward() * shotRange;
}

void WeaponSniperInfo::OnCtrlUp(engine::Vector2 p) {
    if (!isCtrlDown) return;
    isCtrlDown = false;
    shotTime = RefWeapon().ShotTime;
    UseGun(p);
    CountShot();
    CreateShotEffect();
    engine::Vector3 start, target;
    MuzzleLine(start, target);
    TryCreateBullet(start, target);
}

WeaponSpearInfo::WeaponSpearInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponSniperInfo(itemGO, refWeapon) {
    rayTR = itemGO->transform()->Find("ray");
    if (!rayTR) engine::Log::Error("thrown weapon {} has no child ray; it flies from its root", itemGO->name());
    SetFireTR(rayTR.Get() ? rayTR.Get() : FireTR());
}

void WeaponSpearInfo::SetData() {
    isShot = false;
    isReady = true;
    isHit = false;
    // Put away mid-flight or mid-regrowth (a restart), it comes back whole and with a full flight.
    curTime = 0;
    scaleTW.Kill();
    if (engine::Transform* t = Trans()) t->SetLocalScale(engine::Vector3(1));
    ResetAngle();
    WeaponSniperInfo::SetData();
}

void WeaponSpearInfo::ClearData() {
    scaleTW.Kill();
    WeaponSniperInfo::ClearData();
}

void WeaponSpearInfo::OnCtrlDown(engine::Vector2 p) {
    downPoint = p;
    isCtrlDown = true;
    SyncFocusPos(true);
}

void WeaponSpearInfo::OnCtrlDrag(engine::Vector2 p) {
    if (!isReady) return;
    SetRotation(downPoint - p);
    downPoint = p;
}

void WeaponSpearInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown || isShot || !isReady) return;
    isCtrlDown = false;
    CreateShotEffect();
    engine::Vector3 start, target;
    MuzzleLine(start, target);
    TryCreateBullet(start, target);
}

void WeaponSpearInfo::TryCreateBullet(const engine::Vector3& start, const engine::Vector3& target) {
    CountShot();
    PlayFireSound();
    Send::SendMsg(SendType::HideFocus);
    isShot = true;
    const engine::Vector3 toTarget = target - start;
    dir = glm::length(toTarget) > 0 ? glm::normalize(toTarget) : engine::Vector3(0, 0, 1);
}

void WeaponSpearInfo::SyncFocusPos(bool anim) {
    const engine::Transform* tip = FireTR();
    if (!tip) return;
    if (engine::Physics::Raycast(tip->position(), tip->forward(), lineHitInfo, kFocusDistance,
                                 engine::LayerMask::GetMask({"Check"})))
        Send::SendMsg(SendType::SyncFocus, {lineHitInfo.point, anim});
}

void WeaponSpearInfo::OnTriggerEnter(engine::Collider* collider) {
    ReportContact(collider);
}

void WeaponSpearInfo::ResetAngle() {
    flyAngle = weapnOriginAngle;
    if (engine::Transform* model = WeaponOriginTR()) model->SetEulerAngles(weapnOriginAngle);
}

bool WeaponSpearInfo::RayCheck(const engine::Vector3& start, const engine::Vector3& move) {
    const float length = glm::length(move);
    if (length <= 0) return false;
    const auto hits = engine::Physics::RaycastAll(start, move / length, length, SkinMask());
    if (hits.empty()) return false;
    for (const engine::RaycastHit& hit : hits) {
        // Each ball on the way breaks the balls around it, each reported on its own.
        const auto around =
            engine::Physics::OverlapSphere(ColliderCentre(*hit.collider), RefWeapon().BulletRadius, SkinMask());
        if (around.empty()) return false;
        for (engine::Collider* ball : around) OnTriggerEnter(ball);
    }
    return true;
}

void WeaponSpearInfo::Update() {
    if (!isShot) return;
    if (curTime >= moveTime) {
        ResetFlight();
        return;
    }
    engine::Transform* t = Trans();
    const engine::Transform* tip = FireTR();
    if (!t || !tip) return;
    const float dt = engine::Time::deltaTime();
    curTime += dt;
    const engine::Vector3 p0 = tip->position();
    t->SetPosition(t->position() + dir * speed * dt);
    FlyAnim();
    const engine::Vector3 move = tip->position() - p0;
    // After the first hit of the centre ray only the centre ray is tested.
    if (RayCheck(p0, move)) {
        if (!isHit) ShowImpact(tip->position());
        isHit = true;
        return;
    }
    if (isHit) return;
    for (int k = 0; k < kRingRays; ++k)
        if (RayCheck(RingPoint(p0, checkRadius, k, kRingRays), move)) break;
}

void WeaponSpearInfo::ShowImpact(const engine::Vector3& at) const {
    if (RefWeapon().HitEffect == 0) return;
    ParticleMgr::Instance().CreateParticle(
        ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", RefWeapon().HitEffect)), at);
}

void WeaponSpearInfo::ResetFlight() {
    isHit = false;
    isShot = false;
    curTime = 0;
    engine::Transform* t = Trans();
    if (!t) return;
    t->SetLocalScale(engine::Vector3(0));
    t->SetPosition(originPos);
    t->SetEulerAngles(originAngle);
    ResetAngle();
    angle = originAngle;
    scaleTW.Kill();
    scaleTW = engine::Tween::Scale(t, 1.0f, kRegrowTime).OnComplete([this] {
        isReady = true;
        SyncFocusPos(false);
    });
}

void WeaponFlyAxeInfo::SetData() {
    flyAngle = weapnOriginAngle;
    WeaponSpearInfo::SetData();
}

void WeaponFlyAxeInfo::FlyAnim() {
    flyAngle.x += engine::Time::deltaTime() * fly_Angle;
    if (engine::Transform* model = WeaponOriginTR()) model->SetEulerAngles(flyAngle);
}

WeaponFlyDartsInfo::WeaponFlyDartsInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponFlyAxeInfo(itemGO, refWeapon) {
    fly_Angle = 2400;
}

void WeaponFlyDartsInfo::FlyAnim() {
    flyAngle.y += engine::Time::deltaTime() * fly_Angle;
    if (engine::Transform* model = WeaponOriginTR()) model->SetEulerAngles(flyAngle);
}

WeaponGrenadeInfo::WeaponGrenadeInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponSniperInfo(itemGO, refWeapon) {
    if (engine::Transform* grenade = itemGO->transform()->Find("weapon/Grenade"))
        shotAnimator = grenade->gameObject()->GetComponent<engine::Animator>();
}

void WeaponGrenadeInfo::SetData() {
    isReady = true;
    isShot = false;
    // Put away mid-throw (a restart), it comes back whole at its resting place.
    moveTW.Kill();
    scaleTW.Kill();
    if (engine::Transform* t = Trans()) t->SetLocalScale(engine::Vector3(1));
    WeaponSniperInfo::SetData();
}

void WeaponGrenadeInfo::ClearData() {
    scaleTW.Kill();
    moveTW.Kill();
    WeaponSniperInfo::ClearData();
}

void WeaponGrenadeInfo::OnCtrlDown(engine::Vector2 p) {
    if (!isReady) return;
    downPoint = p;
    isCtrlDown = true;
    SyncFocusPos(true);
}

void WeaponGrenadeInfo::OnCtrlDrag(engine::Vector2 p) {
    if (!isReady) return;
    if (!isCtrlDown) OnCtrlDown(p);
    SetRotation(downPoint - p);
    downPoint = p;
}

void WeaponGrenadeInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown || isShot || !isReady) return;
    isCtrlDown = false;
    isReady = false;
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    TryCreateBullet(muzzle->position(), lineHitInfo.point);
}

void WeaponGrenadeInfo::SyncFocusPos(bool anim) {
    const engine::Transform* muzzle = FireTR();
    if (!muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 forward = muzzle->forward();
    if (engine::Physics::Raycast(from, forward, lineHitInfo, WeaponSpearInfo::kFocusDistance,
                                 engine::LayerMask::GetMask({"Click"})))
        Send::SendMsg(SendType::SyncFocus, {lineHitInfo.point, anim});
    // Pointing at the doll, it lands on the body; otherwise a little beyond the backdrop point.
    for (int k = 0; k < WeaponSpearInfo::kRingRays; ++k) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(RingPoint(from, checkRadius, k, WeaponSpearInfo::kRingRays), forward, hit,
                                     WeaponSpearInfo::kFocusDistance, SkinMask())) {
            lineHitInfo = hit;
            return;
        }
    }
    lineHitInfo.point += forward * kOvershoot;
}

void WeaponGrenadeInfo::TryCreateBullet(const engine::Vector3& start, const engine::Vector3& target) {
    CountShot();
    Send::SendMsg(SendType::HideFocus);
    isShot = true;
    moveTW.Kill();
    engine::Transform* t = Trans();
    if (!t) return;
    const engine::Vector3 mid = (start + target) * 0.5f;
    // Up to the height of the hand at the middle of the way, then down onto the target.
    std::vector<engine::Vector3> path = ToolMgr::Bezier(t->position(), {mid.x, start.y, mid.z}, target, 10);
    if (engine::Animator* a = shotAnimator.Get()) a->SetTrigger("Shot");
    moveTW = engine::Tween::Path(t, std::move(path), kFlightTime, engine::PathType::Linear, 10).OnComplete([this] {
        moveTW = {};
        PlayFireSound();
        engine::Transform* self = Trans();
        if (!self) return;
        const engine::Vector3 at = self->position();
        ParticleMgr::Instance().CreateParticle(
            ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", RefWeapon().PaticleID)), at);
        Burst(at);
        ResetThrow();
    });
}

void WeaponGrenadeInfo::Burst(engine::Vector3 centre) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(centre, engine::Vector3(0, 0, 1), hit, kBurstProbe, SkinMask())) centre = hit.point;
    for (engine::Collider* ball : engine::Physics::OverlapSphere(centre, RefWeapon().BulletRadius, SkinMask()))
        OnTriggerEnter(ball);
}

void WeaponGrenadeInfo::ResetThrow() {
    isShot = false;
    engine::Transform* t = Trans();
    if (!t) return;
    t->SetPosition(originPos);
    t->SetEulerAngles(originAngle);
    t->SetLocalScale(engine::Vector3(0));
    angle = originAngle;
    scaleTW.Kill();
    if (engine::Animator* a = shotAnimator.Get()) a->SetTrigger("Idle");
    scaleTW = engine::Tween::Scale(t, 1.0f, WeaponSpearInfo::kRegrowTime).OnComplete([this] {
        isReady = true;
        scaleTW = {};
        SyncFocusPos(false);
    });
}

void WeaponGrenadeInfo::OnTriggerEnter(engine::Collider* collider) {
    ReportContact(collider);
}
