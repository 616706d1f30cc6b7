/*
 * Turns touches into aimed, repeated fire. Press and drag cast a ray through the finger and store
 * its origin and hit point; Update gathers time while the finger is down and passes those stored
 * points to the virtual Shot, so aiming and firing meet only in startPos, endPos and shotTime. The
 * subclasses replace Shot with a pair or a spray, or, for the stream weapons, let the first tick
 * start a pooled effect that then runs until release or ClearData.
 */
#include "game/weapons/weapon_gun.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "game/core/object_pool.h"
#include "game/economy/settings_mgr.h"

void WeaponGunInfo::SetData() {
    InitAngle();
    // A full interval is already gathered, so the first Update after a press passes the check.
    shotTime = RefWeapon().ShotTime;
    WeaponInfo::SetData();
}

void WeaponGunInfo::ClearData() {
    WeaponInfo::ClearData();
    angle = engine::Vector3(0);
    downPoint = engine::Vector2(0);
    isCtrlDown = false;
}

void WeaponGunInfo::OnCtrlDown(engine::Vector2 p) {
    downPoint = p;
    isCtrlDown = true;
    SyncFocusPos(true);
    UseGun(downPoint);
}

void WeaponGunInfo::OnCtrlDrag(engine::Vector2 p) {
    downPoint = p;
    UseGun(p);
}

void WeaponGunInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    isCtrlDown = false;
    // Armed again, so quick taps are not held back by the interval: each new press fires on its
    // next Update.
    shotTime = RefWeapon().ShotTime;
}

void WeaponGunInfo::Update() {
    if (!isCtrlDown) return;
    shotTime += engine::Time::deltaTime();
    if (shotTime < RefWeapon().ShotTime) return;
    // The counter restarts from 0: the overshoot of this frame is dropped.
    shotTime = 0;
    Shot(startPos, endPos);
}

void WeaponGunInfo::UseGun(engine::Vector2 p) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(p);
    engine::RaycastHit hit;
    if (!CheckAimHit(ray, hit)) return;
    startPos = ray.origin;
    endPos = hit.point;
    Follow(ray.origin, hit.point, p);
}

void WeaponGunInfo::Follow(const engine::Vector3&, const engine::Vector3& target, engine::Vector2) {
    engine::Transform* t = Trans();
    if (!t) return;
    // A new aim replaces the turn under way; nothing happens when the turn ends.
    lookTW.Kill();
    lookTW = engine::Tween::LookAt(t, target, 0.1f);
}

// A finger moved 10 pixels to the right gives offset.x = -10, which adds 1 degree to angle.y. The
// sum is kept in the caller's angle rather than read back from the transform.
void SteerBy(WeaponInfo& weapon, engine::Vector3& angle, engine::Vector2 offset) {
    angle.y -= offset.x * WeaponGunInfo::GUN_MUL;
    angle.x += offset.y * WeaponGunInfo::GUN_MUL;
    if (engine::Transform* t = weapon.Trans()) t->SetEulerAngles(angle);
}

void WeaponGunInfo::SetRotation(engine::Vector2 offset) {
    SteerBy(*this, angle, offset);
    SyncFocusPos(true);
}

void WeaponGunInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    CreateShotEffect();
    TryCreateBullet(start, end);
}

// Start and end move together, so the paths stay parallel. With count 2 and offset 0.1 the
// projectiles run at +0.1 and -0.1.
void ShootPair(WeaponInfo& weapon, const engine::Vector3& start, const engine::Vector3& end, int count, float offset) {
    for (int i = 0; i < count; ++i) {
        const float sign = i == 0 ? 1.0f : -1.0f;
        const engine::Vector3 shift(sign * offset, 0, 0);
        weapon.TryCreateBullet(start + shift, end + shift);
    }
    weapon.CreateShotEffect();
}

// With the rift gun's values one shot makes 10 to 16 projectiles: the centre one plus three rings
// of 3 to 5. All leave from the same start and spread toward their own end points.
void ShootSpray(WeaponInfo& weapon, const engine::Vector3& start, const engine::Vector3& end, int miniCount,
                int maxCount, float miniRadius, float maxRadius, int rings) {
    weapon.TryCreateBullet(start, end);
    for (int ring = 0; ring < rings; ++ring) {
        const int count = engine::Random::Range(miniCount, maxCount);
        for (int i = 0; i < count; ++i) {
            const float r = engine::Random::Range(miniRadius, maxRadius);
            // Whole degrees measured from +y toward +x: 0 lands above the aim, 90 beside it on +x.
            const float theta = static_cast<float>(engine::Random::Range(0, 360)) * engine::math::kDeg2Rad;
            weapon.TryCreateBullet(start,
                                   engine::Vector3(end.x + r * std::sin(theta), end.y + r * std::cos(theta), end.z));
        }
    }
    weapon.CreateShotEffect();
}

void WeaponDoubleGunInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    ShootPair(*this, start, end, static_cast<int>(bulletCount), offset);
}

void WeaponRiftInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    ShootSpray(*this, start, end, miniBulletCount, maxBulletCount, miniRadius, maxRadius, radiusCount);
}

bool StreamNozzle::StartStream(WeaponInfo& weapon) {
    if (natureProxy) return false;
    engine::Transform* fire = weapon.FireTR() ? weapon.FireTR() : weapon.Trans();
    // The muzzle is passed as the parent, which is what makes the stream turn with the weapon.
    engine::GameObject* go = ObjectPool::Instance().Get(
        "Particles", engine::Format("Effect_Fire{0}", weapon.RefWeapon().PaticleID), fire, true);
    if (!go) return false;
    NatureProxy* stream = go->GetComponent<NatureProxy>();
    if (!stream) stream = &go->AddComponent<NatureProxy>();
    natureProxy = stream;
    stream->SetData();
    weapon.PlayFireLoop();
    soundLooping_ = true;
    return true;
}

// The roar or the spray is heard as long as the stream runs and dies away with it.
void StreamNozzle::StopSound() {
    if (!soundLooping_) return;
    soundLooping_ = false;
    SettingsMgr::Instance()->StopLoop();
}

// The reference is dropped at once, while the old stream is still dying away, so a new press need
// not wait for its return and takes another object from the pool.
void StreamNozzle::FadeStream() {
    if (NatureProxy* stream = natureProxy.Get()) stream->Hide();
    natureProxy = nullptr;
    StopSound();
}

void StreamNozzle::ClearStream() {
    if (NatureProxy* stream = natureProxy.Get()) stream->ClearData();
    natureProxy = nullptr;
    StopSound();
}

void WeaponFireInfo::SetData() {
    isCtrlDown = false;
    WeaponGunInfo::SetData();
}

// shotTime keeps what it had gathered. With a ShotTime of 0.2 s and a release at 0.15 s, the next
// press starts its stream about 0.05 s later.
void WeaponFireInfo::OnCtrlUp(engine::Vector2) {
    FadeStream();
    isCtrlDown = false;
}

void WeaponFireInfo::ClearData() {
    // The stream hangs under the muzzle, so it goes back before the base class deactivates the
    // weapon.
    ClearStream();
    WeaponGunInfo::ClearData();
}

void WeaponFireInfo::TryCreateBullet(const engine::Vector3&, const engine::Vector3&) {
    if (isCtrlDown) StartStream(*this);
}

// The base Shot counts the shot and reaches StartStream through TryCreateBullet, so a stream that
// starts counts as one shot however long it runs.
void WeaponFireInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    // While the stream runs a tick has nothing to start.
    if (!natureProxy) WeaponGunInfo::Shot(start, end);
}
