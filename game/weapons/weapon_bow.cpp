/*
 * Loads, reloads and looses arrows as a cycle around isReady. SetData loads the first arrow;
 * Update completes a due reload before it looks at the automatic shot, which goes through
 * ShootAtAim to Shot, where isReady drops and the reload begins. BowRelease empties the automatic
 * step and shoots from OnCtrlUp instead. The arrow itself is left to the receivers of the two
 * messages sent here.
 */
#include "game/weapons/weapon_bow.h"

#include "engine/base/time.h"
#include "game/core/send.h"
#include "game/weapons/weapon_joystick.h"

template <class Base>
void ArrowLauncher<Base>::SetData() {
    Base::SetData();
    curReadyTime = 0;
    TryCreateArrowBullet();
    isReady = true;
}

template <class Base>
void ArrowLauncher<Base>::Update() {
    UpdateReady();
    UpdateShot();
}

template <class Base>
void ArrowLauncher<Base>::UpdateReady() {
    if (isReady) return;
    curReadyTime += engine::Time::deltaTime();
    if (curReadyTime < readyTime) return;
    curReadyTime = 0;
    isReady = true;
    TryCreateArrowBullet();
}

// With a ShotTime of 0.5 s a held crossbow shoots about every 0.8 s: 0.3 s of reload, then 0.5 s
// gathered here.
template <class Base>
void ArrowLauncher<Base>::UpdateShot() {
    // Time toward the next shot gathers only while an arrow is loaded.
    if (!isReady || !this->isCtrlDown) return;
    this->shotTime += engine::Time::deltaTime();
    if (this->shotTime < this->RefWeapon().ShotTime) return;
    this->shotTime = 0;
    ShootAtAim();
}

template <class Base>
void ArrowLauncher<Base>::ShootAtAim() {
    const engine::Transform* muzzle = this->FireTR() ? this->FireTR() : this->Trans();
    Shot(muzzle->position(), this->ShotTarget());
    if (engine::Animator* a = this->animator.Get()) a->SetTrigger("Shot");
}

template <class Base>
void ArrowLauncher<Base>::Shot(const engine::Vector3& start, const engine::Vector3& end) {
    if (isReady) WeaponInfo::CountShot();  // a release while reloading shoots nothing
    isReady = false;
    if constexpr (!Base::kSteered) this->PlayFireSound();
    Send::SendMsg(SendType::ArcherShot, {end - start});
}

template <class Base>
void ArrowLauncher<Base>::TryCreateArrowBullet() {
    Send::SendMsg(SendType::CreateArrowBullet, {static_cast<WeaponInfo*>(this)});
}

template <class Crossbow>
void BowRelease<Crossbow>::OnCtrlUp(engine::Vector2) {
    if (!this->isCtrlDown) return;
    this->isCtrlDown = false;
    if constexpr (!Crossbow::kSteered) this->PlayFireSound();
    this->ShootAtAim();
}

// The template bodies live in this source file, so a scheme on another base links only if it is
// instantiated here too.
template class ArrowLauncher<WeaponGunInfo>;
template class BowRelease<WeaponCrossbowInfo>;
template class ArrowLauncher<WeaponGunJSInfo>;
template class BowRelease<WeaponCrossbowJSInfo>;
