#include "game/weapons/weapon_gun.h"

#include <cmath>

#include "engine/base/format.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/render/camera.h"
#include "game/core/object_pool.h"

void WeaponGunInfo::SetData() {
    InitAngle();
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

void WeaponGunInfo::SetRotation(engine::Vector2 offset) {
    angle.y -= offset.x * GUN_MUL;
    angle.x += offset.y * GUN_MUL;
    if (engine::Transform* t = Trans()) t->SetEulerAngles(angle);
    SyncFocusPos(true);
}

void WeaponGunInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    CreateShotEffect();
    TryCreateBullet(start, end);
}

void WeaponDoubleGunInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    for (int i = 0; i < static_cast<int>(bulletCount); ++i) {
        const float sign = i == 0 ? 1.0f : -1.0f;
        const engine::Vector3 shift(sign * offset, 0, 0);
        TryCreateBullet(start + shift, end + shift);
    }
    CreateShotEffect();
}

void WeaponRiftInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    TryCreateBullet(start, end);
    for (int ring = 0; ring < radiusCount; ++ring) {
        const int count = engine::Random::Range(miniBulletCount, maxBulletCount);
        for (int i = 0; i < count; ++i) {
            const float r = engine::Random::Range(miniRadius, maxRadius);
            const float theta = static_cast<float>(engine::Random::Range(0, 360)) * engine::math::kDeg2Rad;
            TryCreateBullet(start, engine::Vector3(end.x + r * std::sin(theta), end.y + r * std::cos(theta), end.z));
        }
    }
    CreateShotEffect();
}

void WeaponFireInfo::SetData() {
    isCtrlDown = false;
    WeaponGunInfo::SetData();
}

void WeaponFireInfo::OnCtrlUp(engine::Vector2) {
    if (NatureProxy* stream = natureProxy.Get()) stream->Hide();
    isCtrlDown = false;
    natureProxy = nullptr;
}

void WeaponFireInfo::ClearData() {
    if (NatureProxy* stream = natureProxy.Get()) stream->ClearData();
    natureProxy = nullptr;
    WeaponGunInfo::ClearData();
}

void WeaponFireInfo::TryCreateBullet(const engine::Vector3&, const engine::Vector3&) {
    if (!isCtrlDown || natureProxy) return;
    engine::Transform* fire = FireTR() ? FireTR() : Trans();
    engine::GameObject* go =
        ObjectPool::Instance().Get("Particles", engine::Format("Effect_Fire{0}", RefWeapon().PaticleID), fire, true);
    if (!go) return;
    NatureProxy* stream = go->GetComponent<NatureProxy>();
    if (!stream) stream = &go->AddComponent<NatureProxy>();
    natureProxy = stream;
    stream->SetData();
    PlayFireSound();
}

void WeaponFireInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    // While the stream runs a tick has nothing to start.
    if (!natureProxy) WeaponGunInfo::Shot(start, end);
}
