#include "game/weapons/weapon_bow.h"

#include "engine/base/time.h"
#include "game/core/send.h"

void WeaponCrossbowInfo::SetData() {
    WeaponGunInfo::SetData();
    curReadyTime = 0;
    TryCreateArrowBullet();
    isReady = true;
}

void WeaponCrossbowInfo::Update() {
    UpdateReady();
    UpdateShot();
}

void WeaponCrossbowInfo::UpdateReady() {
    if (isReady) return;
    curReadyTime += engine::Time::deltaTime();
    if (curReadyTime < readyTime) return;
    curReadyTime = 0;
    isReady = true;
    TryCreateArrowBullet();
}

void WeaponCrossbowInfo::UpdateShot() {
    // Time toward the next shot gathers only while an arrow is loaded.
    if (!isReady || !isCtrlDown) return;
    shotTime += engine::Time::deltaTime();
    if (shotTime < RefWeapon().ShotTime) return;
    shotTime = 0;
    ShootAtAim();
}

void WeaponCrossbowInfo::ShootAtAim() {
    const engine::Transform* muzzle = FireTR() ? FireTR() : Trans();
    Shot(muzzle->position(), endPos);
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Shot");
}

void WeaponCrossbowInfo::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    if (isReady) CountShot();  // a release while reloading shoots nothing
    isReady = false;
    PlayFireSound();
    Send::SendMsg(SendType::ArcherShot, {end - start});
}

void WeaponCrossbowInfo::TryCreateArrowBullet() {
    Send::SendMsg(SendType::CreateArrowBullet, {static_cast<WeaponInfo*>(this)});
}

void WeaponArcherInfo::OnCtrlUp(engine::Vector2) {
    if (!isCtrlDown) return;
    isCtrlDown = false;
    PlayFireSound();
    ShootAtAim();
}
