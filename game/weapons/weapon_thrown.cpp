/*
 * Throws weapons whose own model leaves the hand, and fires the sniper gun they build on. In
 * SpearFlight a drag turns the weapon, the lift sets a direction through TryCreateBullet, Fly
 * moves the model and tests the stretch its tip has covered, and ResetFlight puts it back and
 * regrows it. The grenade runs the same cycle with tweens: a path to a fixed landing point, a
 * burst there, then regrowth. Both pass the balls they hit to OnTriggerEnter, and both use isShot
 * and isReady to keep a new throw from starting too early.
 */
#include "game/weapons/weapon_thrown.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/camera_shake.h"
#include "game/core/particle_mgr.h"
#include "game/core/send.h"
#include "game/core/tool_mgr.h"
#include "game/weapons/weapon_hold_release.h"
#include "game/weapons/weapon_joystick.h"

namespace {

std::uint32_t SkinMask() {
    return engine::LayerMask::GetMask({"Skin"});
}

// Point k of n on a circle of radius r around p in the world x-y plane, at p's depth; point 0
// lies straight above.
engine::Vector3 RingPoint(const engine::Vector3& p, float r, int k, int n) {
    // With n = 4, k = 1 gives 90 degrees, so the point lies r to the right of p at the same
    // height.
    const float a = static_cast<float>(k) * (360.0f / static_cast<float>(n)) * engine::math::kDeg2Rad;
    return {p.x + r * std::sin(a), p.y + r * std::cos(a), p.z};
}

// The collider's centre is in local space; the transform brings it into the world, with position,
// rotation and scale counted in.
engine::Vector3 ColliderCentre(const engine::Collider& collider) {
    return collider.transform()->TransformPoint(collider.center());
}

}  // namespace

// Contacts outside a running battle are dropped. Each one that counts sends its own pair of
// messages, the hit first and HitComplete after it.
void ReportThrownContact(engine::Collider* collider) {
    if (BattleMgr::Instance().State() != BattleState::Game) return;
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), 0.0f});
    Send::SendMsg(SendType::HitComplete);
}

// The target is just a point range ahead of the muzzle; nothing is cast here. Without a muzzle the
// root stands in, so the weapon must have at least one of the two.
void MuzzleLine(const WeaponInfo& weapon, float range, engine::Vector3& start, engine::Vector3& target) {
    const engine::Transform* muzzle = weapon.FireTR() ? weapon.FireTR() : weapon.Trans();
    start = muzzle->position();
    target = start + muzzle->forward() * range;
}

void WeaponSniperInfo::OnCtrlUp(engine::Vector2 p) {
    // One press gives one shot: a lift without a press before it does nothing.
    if (!isCtrlDown) return;
    isCtrlDown = false;
    shotTime = RefWeapon().ShotTime;
    UseGun(p);
    CountShot();
    CreateShotEffect();
    engine::Vector3 start, target;
    // The shot follows the muzzle's direction at this moment; the finger's point goes only to
    // UseGun.
    MuzzleLine(*this, shotRange, start, target);
    TryCreateBullet(start, target);
}

template <class Base>
SpearFlight<Base>::SpearFlight(engine::GameObject* itemGO, const ::RefWeapon& refWeapon) : Base(itemGO, refWeapon) {
    rayTR = itemGO->transform()->Find("ray");
    if (!rayTR) engine::Log::Error("thrown weapon {} has no child ray; it flies from its root", itemGO->name());
    // The child ray becomes the muzzle, so MuzzleLine, the focus ray and the hit test in Fly all
    // start from the same tip. Without it the muzzle already set is kept.
    this->SetFireTR(rayTR.Get() ? rayTR.Get() : this->FireTR());
}

template <class Base>
void SpearFlight<Base>::SetData() {
    isShot = false;
    isReady = true;
    isHit = false;
    // Put away mid-flight or mid-regrowth (a restart), it comes back whole and with a full flight.
    curTime = 0;
    // Killed before the scale is set, since a regrowth still running would go on overwriting it.
    scaleTW.Kill();
    if (engine::Transform* t = this->Trans()) t->SetLocalScale(engine::Vector3(1));
    ResetAngle();
    Base::SetData();
}

// The regrowth's callback uses this object; killing the tween keeps it from moving the focus mark
// for a weapon that has been put away.
template <class Base>
void SpearFlight<Base>::ClearData() {
    scaleTW.Kill();
    Base::ClearData();
}

template <class Base>
void SpearFlight<Base>::OnCtrlDown(engine::Vector2 p) {
    this->downPoint = p;
    this->isCtrlDown = true;
    this->SyncFocusPos(true);
}

template <class Base>
void SpearFlight<Base>::OnCtrlDrag(engine::Vector2 p) {
    if (!isReady) return;
    // Turns by the step since the last drag, not since the press: moving x from 100 to 110 to 115
    // passes -10, then -5. That is why downPoint moves along.
    this->SetRotation(this->downPoint - p);
    this->downPoint = p;
}

// Throws only after a press and while the weapon is not in flight. TryCreateBullet keeps just the
// direction of the line, so shotRange does not limit how far it flies; moveTime does.
template <class Base>
void SpearFlight<Base>::OnCtrlUp(engine::Vector2) {
    if (!this->isCtrlDown || isShot || !isReady) return;
    this->isCtrlDown = false;
    this->CreateShotEffect();
    engine::Vector3 start, target;
    MuzzleLine(*this, this->shotRange, start, target);
    TryCreateBullet(start, target);
}

template <class Base>
void SpearFlight<Base>::TryCreateBullet(const engine::Vector3& start, const engine::Vector3& target) {
    if (!isShot) WeaponInfo::CountShot();  // in flight a throw only sets the direction anew
    this->PlayFireSound();
    Send::SendMsg(SendType::HideFocus);
    isShot = true;
    const engine::Vector3 toTarget = target - start;
    // Normalizing a zero vector would divide by zero, so when start and target coincide it flies
    // along +z.
    dir = glm::length(toTarget) > 0 ? glm::normalize(toTarget) : engine::Vector3(0, 0, 1);
}

// Sets the stored angle and the model together, so the next spin starts from the resting pose; the
// root's rotation is left alone.
template <class Base>
void SpearFlight<Base>::ResetAngle() {
    flyAngle = this->weapnOriginAngle;
    if (engine::Transform* model = this->WeaponOriginTR()) model->SetEulerAngles(this->weapnOriginAngle);
}

// Tests the whole stretch covered in one step, so a fast weapon cannot jump over a ball between
// two frames. A zero move has no direction and returns before the division. A ball within
// BulletRadius of two struck balls is passed to OnTriggerEnter twice.
template <class Base>
bool SpearFlight<Base>::RayCheck(const engine::Vector3& start, const engine::Vector3& move) {
    const float length = glm::length(move);
    if (length <= 0) return false;
    const auto hits = engine::Physics::RaycastAll(start, move / length, length, SkinMask());
    if (hits.empty()) return false;
    for (const engine::RaycastHit& hit : hits) {
        // Each ball on the way breaks the balls around it, each reported on its own.
        const auto around =
            engine::Physics::OverlapSphere(ColliderCentre(*hit.collider), this->RefWeapon().BulletRadius, SkinMask());
        if (around.empty()) return false;
        for (engine::Collider* ball : around) OnTriggerEnter(ball);
    }
    return true;
}

template <class Base>
void SpearFlight<Base>::Fly() {
    if (!isShot) return;
    // Tested before moving: the step that brings curTime up to moveTime is still flown, and the
    // next call ends the flight.
    if (curTime >= moveTime) {
        ResetFlight();
        return;
    }
    engine::Transform* t = this->Trans();
    const engine::Transform* tip = this->FireTR();
    if (!t || !tip) return;
    const float dt = engine::Time::deltaTime();
    curTime += dt;
    const engine::Vector3 p0 = tip->position();
    t->SetPosition(t->position() + dir * speed * dt);
    FlyAnim();
    // Taken from the tip after FlyAnim, so any shift the animation gives the tip is part of the
    // tested stretch.
    const engine::Vector3 move = tip->position() - p0;
    // After the first hit of the centre ray only the centre ray is tested.
    if (RayCheck(p0, move)) {
        // The impact effect appears once per flight, at the first hit of the centre ray; later
        // hits still count but show nothing.
        if (!isHit) ShowImpact(tip->position());
        isHit = true;
        return;
    }
    if (isHit) return;
    // The ring widens the reach by checkRadius around the tip. It stops at the first ray that
    // hits, and as it leaves isHit unset, the ring is tested again in the next step.
    for (int k = 0; k < kRingRays; ++k)
        if (RayCheck(RingPoint(p0, checkRadius, k, kRingRays), move)) break;
}

template <class Base>
void SpearFlight<Base>::ShowImpact(const engine::Vector3& at) const {
    // Zero means no effect; a HitEffect of 3 asks for the particle named Effect_Hit3.
    if (this->RefWeapon().HitEffect == 0) return;
    ParticleMgr::Instance().CreateParticle(
        ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", this->RefWeapon().HitEffect)), at);
}

// The flags are cleared before the transform is tested, so the flight ends even without one. angle
// goes back along with the rotation, so that the stored angle matches the resting pose again.
template <class Base>
void SpearFlight<Base>::ResetFlight() {
    isHit = false;
    isShot = false;
    curTime = 0;
    engine::Transform* t = this->Trans();
    if (!t) return;
    t->SetPosition(this->originPos);
    t->SetEulerAngles(this->originAngle);
    ResetAngle();
    this->angle = this->originAngle;
    Regrow();
}

template <class Base>
void SpearFlight<Base>::Regrow() {
    engine::Transform* t = this->Trans();
    if (!t) return;
    t->SetLocalScale(engine::Vector3(0));
    scaleTW.Kill();
    // The weapon counts as ready only when it has grown to full size; then the focus mark is
    // placed for the resting pose without animation.
    scaleTW = engine::Tween::Scale(t, 1.0f, kRegrowTime).OnComplete([this] {
        isReady = true;
        this->SyncFocusPos(false);
    });
}

template <class Base>
void SpinningFlight<Base>::SetData() {
    this->flyAngle = this->weapnOriginAngle;
    Base::SetData();
}

template <class Base>
void SpinningFlight<Base>::FlyAnim() {
    // fly_Angle is a rate per second and spinAxis picks x, y or z as 0, 1 or 2. At the darts'
    // 2400, a frame of 1/60 s adds 40.
    this->flyAngle[spinAxis] += engine::Time::deltaTime() * fly_Angle;
    if (engine::Transform* model = this->WeaponOriginTR()) model->SetEulerAngles(this->flyAngle);
}

// Sends the mark's position only when the ray meets the Check layer; on a miss no message goes
// out.
void WeaponSpearInfo::SyncFocusPos(bool anim) {
    const engine::Transform* tip = FireTR();
    if (!tip) return;
    if (engine::Physics::Raycast(tip->position(), tip->forward(), lineHitInfo, kFocusDistance,
                                 engine::LayerMask::GetMask({"Check"})))
        Send::SendMsg(SendType::SyncFocus, {lineHitInfo.point, anim});
}

WeaponFlyDartsInfo::WeaponFlyDartsInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponFlyAxeInfo(itemGO, refWeapon) {
    // Set in the body, after the axe's constructor has run, so these values replace the inherited
    // ones.
    fly_Angle = 2400;
    spinAxis = 1;
}

WeaponGrenadeInfo::WeaponGrenadeInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponSniperInfo(itemGO, refWeapon) {
    // Without that child shotAnimator stays unset; the throw and the reset both test it before
    // use.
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

// Both tweens end in callbacks on this object. Left running, the flight would still burst, shake
// the camera and hit balls after the weapon was put away.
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
    // A finger already down when the grenade becomes ready has had its press ignored, so the first
    // drag serves as the press. It sets downPoint to p, which makes the first turn zero and lets
    // the lift throw.
    if (!isCtrlDown) OnCtrlDown(p);
    SetRotation(downPoint - p);
    downPoint = p;
}

void WeaponGrenadeInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown || isShot || !isReady) return;
    isCtrlDown = false;
    // Blocks presses, drags and throws until the regrowth has finished. The throw goes to the
    // landing point that SyncFocusPos stored last, not merely in a direction.
    isReady = false;
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    TryCreateBullet(muzzle->position(), lineHitInfo.point);
}

void WeaponGrenadeInfo::SyncFocusPos(bool anim) {
    const engine::Transform* muzzle = FireTR();
    if (!muzzle) return;
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 forward = muzzle->forward();
    // The mark is sent before the skin is tested, so it sits on the backdrop even when the grenade
    // will land on the body.
    if (engine::Physics::Raycast(from, forward, lineHitInfo, kFocusDistance, engine::LayerMask::GetMask({"Click"})))
        Send::SendMsg(SendType::SyncFocus, {lineHitInfo.point, anim});
    // Pointing at the doll, it lands on the body; otherwise a little beyond the backdrop point.
    for (int k = 0; k < kRingRays; ++k) {
        // A separate result, so that a ring ray that misses leaves the backdrop point untouched.
        // The first ray to hit wins, beginning with the one straight above.
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(RingPoint(from, checkRadius, k, kRingRays), forward, hit, kFocusDistance,
                                     SkinMask())) {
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
    // Only x and z of the middle are used. From (0, 4, 0) to (0, 0, 10) the middle is (0, 2, 5)
    // and the control point (0, 4, 5).
    const engine::Vector3 mid = (start + target) * 0.5f;
    // Up to the height of the hand at the middle of the way, then down onto the target.
    std::vector<engine::Vector3> path = ToolMgr::Bezier(t->position(), {mid.x, start.y, mid.z}, target, 10);
    if (engine::Animator* a = shotAnimator.Get()) a->SetTrigger("Shot");
    moveTW = engine::Tween::Path(t, std::move(path), kFlightTime, engine::PathType::Linear, 10).OnComplete([this] {
        moveTW = {};
        // The firing sound of a grenade is the bang: it plays on landing, not at the throw.
        PlayFireSound();
        engine::Transform* self = Trans();
        if (!self) return;
        // The landing point is read here for the effect and the burst; ResetThrow must come last
        // because it moves the transform home.
        const engine::Vector3 at = self->position();
        ParticleMgr::Instance().CreateParticle(
            ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", RefWeapon().PaticleID)), at);
        CameraShake::Blast(RefWeapon().BulletRadius);
        Burst(at);
        ResetThrow();
    });
}

// Looks along +z for skin and, if it finds any within kBurstProbe, moves the centre onto that
// surface; otherwise the burst stays where the grenade landed.
void WeaponGrenadeInfo::Burst(engine::Vector3 centre) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(centre, engine::Vector3(0, 0, 1), hit, kBurstProbe, SkinMask())) centre = hit.point;
    for (engine::Collider* ball : engine::Physics::OverlapSphere(centre, RefWeapon().BulletRadius, SkinMask()))
        OnTriggerEnter(ball);
}

// isShot ends here, but isReady stays false until the regrowth completes, so no throw can start
// from a half-grown grenade.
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
    scaleTW = engine::Tween::Scale(t, 1.0f, kRegrowTime).OnComplete([this] {
        isReady = true;
        scaleTW = {};
        SyncFocusPos(false);
    });
}

// The template bodies live in this source file, so each base class in use needs its line here; a
// new one without it would fail to link.
template class SpearFlight<WeaponSniperInfo>;
template class SpinningFlight<WeaponSpearInfo>;
template class SpearFlight<WeaponSniperJSInfo>;
template class SpearFlight<WeaponSniperABInfo>;
template class SpinningFlight<WeaponSpearABInfo>;
