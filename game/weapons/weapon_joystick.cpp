/*
 * Turns a weapon by the finger's drag and fires it at the point a ray from the muzzle last found.
 * Press and drag end in SyncFocusPos, which stores that point in lineHitInfo; ShotTarget reads it
 * for the next shot. Update times the shots and calls the virtual Shot, so the pair and spray
 * weapons share one clock. The stream, beam and sniper classes leave Update empty and act on press
 * or release instead.
 */
#include "game/weapons/weapon_joystick.h"

#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/core/send.h"

void WeaponGunJSInfo::SetData() {
    InitAngle();
    // A full timer lets the first Update after a press fire without waiting.
    shotTime = RefWeapon().ShotTime;
    WeaponInfo::SetData();
}

void WeaponGunJSInfo::ClearData() {
    WeaponInfo::ClearData();
    angle = engine::Vector3(0);
    downPoint = engine::Vector2(0);
}

void WeaponGunJSInfo::OnCtrlDown(engine::Vector2 p) {
    downPoint = p;
    isCtrlDown = true;
    SyncFocusPos(true);
}

void WeaponGunJSInfo::OnCtrlDrag(engine::Vector2 p) {
    // The offset is old point minus new: a drag from x = 100 to x = 130 passes -30, which is 3
    // degrees of turn.
    SetRotation(downPoint - p);
    // Moving the reference makes each offset cover one step; otherwise earlier travel would be
    // applied again.
    downPoint = p;
}

void WeaponGunJSInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    isCtrlDown = false;
    shotTime = RefWeapon().ShotTime;
}

void WeaponGunJSInfo::Update() {
    if (!isCtrlDown) return;
    shotTime += engine::Time::deltaTime();
    if (shotTime < RefWeapon().ShotTime) return;
    // The overshoot is dropped: with ShotTime 0.2 and frames of 0.03 s, the seventh frame fires at
    // 0.21 and counting restarts from 0.
    shotTime = 0;
    Shot(MuzzlePosition(), ShotTarget());
}

void WeaponGunJSInfo::SetRotation(engine::Vector2 offset) {
    SteerBy(*this, angle, offset);
    SyncFocusPos(true);
}

void WeaponGunJSInfo::SyncFocusPos(bool anim) {
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    if (!muzzle) return;
    if (engine::Physics::Raycast(muzzle->position(), muzzle->forward(), lineHitInfo, kFocusDistance,
                                 engine::LayerMask::GetMask({"Click"})))
        Send::SendMsg(SendType::SyncFocus, {lineHitInfo.point, anim});
}

void WeaponGunJSInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    CreateShotEffect();
    TryCreateBullet(start, end);
}

engine::Vector3 WeaponGunJSInfo::MuzzlePosition() const {
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    return muzzle ? muzzle->position() : engine::Vector3(0);
}

void WeaponDoubleGunJSInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    // One attack is counted for the whole pair, not one per bullet.
    CountShot();
    ShootPair(*this, start, end, static_cast<int>(bulletCount), offset);
}

void WeaponRiftJSInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    CountShot();
    ShootSpray(*this, start, end, miniBulletCount, maxBulletCount, miniRadius, maxRadius, radiusCount);
}

void WeaponFireJSInfo::SetData() {
    // ClearData keeps the finger state, so a weapon put away mid-press is released here.
    isCtrlDown = false;
    WeaponGunJSInfo::SetData();
}

void WeaponFireJSInfo::OnCtrlDown(engine::Vector2 p) {
    // The base call must come first: it sets isCtrlDown, without which TryCreateBullet starts no
    // stream.
    WeaponGunJSInfo::OnCtrlDown(p);
    Shot(MuzzlePosition(), ShotTarget());
}

void WeaponFireJSInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    FadeStream();
    isCtrlDown = false;
}

void WeaponFireJSInfo::ClearData() {
    ClearStream();
    WeaponGunJSInfo::ClearData();
}

void WeaponFireJSInfo::TryCreateBullet(const engine::Vector3&, const engine::Vector3&) {
    if (isCtrlDown) StartStream(*this);
}

void WeaponLaserJSInfo::SetData() {
    isCtrlDown = false;
    WeaponGunJSInfo::SetData();
}

void WeaponLaserJSInfo::OnCtrlDown(engine::Vector2 p) {
    WeaponGunJSInfo::OnCtrlDown(p);
    Shot(MuzzlePosition(), ShotTarget());
}

void WeaponLaserJSInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    StopBeam(*this);
    isCtrlDown = false;
}

void WeaponLaserJSInfo::ClearData() {
    ClearBeam();
    isCtrlDown = false;
    WeaponGunJSInfo::ClearData();
}

void WeaponLaserJSInfo::TryCreateBullet(const engine::Vector3&, const engine::Vector3&) {
    // Shot has already counted the attack, so StartBeam's result is not needed.
    if (isCtrlDown) StartBeam(*this);
}

void WeaponSniperJSInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    isCtrlDown = false;
    shotTime = RefWeapon().ShotTime;
    CountShot();
    CreateShotEffect();
    engine::Vector3 start, target;
    // The target comes from the muzzle line with reach shotRange, not from the marker's point.
    MuzzleLine(*this, shotRange, start, target);
    TryCreateBullet(start, target);
}
