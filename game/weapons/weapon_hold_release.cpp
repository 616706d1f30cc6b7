/*
 * Makes thrown weapons repeat while the finger is held. A press or drag aims, Follow starts the
 * turn, and its completion sets isForce, which lets UpdateShot throw along the muzzle line; once
 * the flight is reset with the finger still down, the aim is taken again from downPoint and the
 * cycle repeats. The grenade adds a burst that isReady limits to one per throw.
 */
#include "game/weapons/weapon_hold_release.h"

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/camera_shake.h"
#include "game/core/particle_mgr.h"

void WeaponSpearABInfo::SetData() {
    isForce = false;
    SpearFlight<WeaponSniperABInfo>::SetData();
}

void WeaponSpearABInfo::OnCtrlDown(engine::Vector2 p) {
    downPoint = p;
    isCtrlDown = true;
    // In flight only the point is remembered; turning then would bend the weapon away from its
    // path. ResetFlight picks the point up later.
    if (!isShot) UseGun(p);
}

void WeaponSpearABInfo::OnCtrlDrag(engine::Vector2 p) {
    downPoint = p;
    if (!isShot) UseGun(p);
}

void WeaponSpearABInfo::Follow(const engine::Vector3&, const engine::Vector3& target, engine::Vector2) {
    engine::Transform* t = Trans();
    if (!t) return;
    lookTW.Kill();
    // Each new aim takes the permission to throw away until its own turn ends, so a finger that
    // keeps dragging delays the throw until it has rested for 0.1 s.
    isForce = false;
    lookTW = engine::Tween::LookAt(t, target, 0.1f).OnComplete([this] {
        lookTW = {};
        isForce = true;
    });
}

void WeaponSpearABInfo::Update() {
    UpdateShot();
    Fly();
}

void WeaponSpearABInfo::UpdateShot() {
    if (!isCtrlDown || !isForce) return;
    shotTime += engine::Time::deltaTime();
    if (shotTime < RefWeapon().ShotTime) return;
    shotTime = 0;
    CreateShotEffect();
    engine::Vector3 start, target;
    MuzzleLine(*this, shotRange, start, target);
    TryCreateBullet(start, target);
}

// The flags and the position are restored before UseGun, so the new turn starts from the resting
// place. With the finger up the resting angles come back as well; with it down the weapon turns on
// from its present heading.
void WeaponSpearABInfo::ResetFlight() {
    curTime = 0;
    lookTW.Kill();
    isHit = false;
    isShot = false;
    engine::Transform* t = Trans();
    if (!t) return;
    t->SetPosition(originPos);
    if (isCtrlDown) {
        UseGun(downPoint);
    } else {
        t->SetEulerAngles(originAngle);
        ResetAngle();
        angle = originAngle;
    }
    Regrow();
}

WeaponFlyDartsABInfo::WeaponFlyDartsABInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : WeaponFlyAxeABInfo(itemGO, refWeapon) {
    fly_Angle = 2400;
    spinAxis = 1;
}

WeaponGrenadeABInfo::WeaponGrenadeABInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : SpinningFlight<WeaponSpearABInfo>(itemGO, refWeapon) {
    spinAxis = 1;  // the grenade spins flat, 1200 degrees a second
    engine::Transform* root = itemGO->transform();
    grenadeTR = root->Find("weapon/Grenade/Grenade");
    if (engine::Transform* model = grenadeTR.Get()) {
        SetWeaponOriginTR(model);
        weapnOriginAngle = model->eulerAngles();
    }
    // With its local pose zeroed, the muzzle coincides with the weapon's root, so throws start at
    // the weapon's own position and run along its rotation.
    if (engine::Transform* fire = root->Find("fire")) {
        fire->SetLocalPosition(engine::Vector3(0));
        fire->SetLocalEulerAngles(engine::Vector3(0));
        SetFireTR(fire);
        rayTR = fire;
    }
    if (engine::Transform* grenade = root->Find("weapon/Grenade"))
        if (engine::Animator* a = grenade->gameObject()->GetComponent<engine::Animator>()) {
            shotAnimator = a;
            a->SetEnabled(false);
        }
}

void WeaponGrenadeABInfo::SetData() {
    isReady = true;
    SpinningFlight<WeaponSpearABInfo>::SetData();
}

void WeaponGrenadeABInfo::OnTriggerEnter(engine::Collider* collider) {
    // Contacts outside a running battle are dropped before they can use up the burst.
    if (BattleMgr::Instance().State() != BattleState::Game) return;
    ReportThrownContact(collider);
    if (!isReady) return;
    // The burst plays once a throw, at the first contact.
    isReady = false;
    PlayFireSound();
    if (engine::Transform* t = Trans())
        ParticleMgr::Instance().CreateParticle(
            ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", RefWeapon().PaticleID)), t->position());
    CameraShake::Blast(RefWeapon().BulletRadius);
}

void WeaponGrenadeABInfo::ResetFlight() {
    SpinningFlight<WeaponSpearABInfo>::ResetFlight();
    // The spin gathered around y is cleared after the base reset, so the model's world angles are
    // set last, on a root that is already in place.
    flyAngle.y = 0;
    isReady = true;
    if (engine::Transform* model = grenadeTR.Get()) model->SetEulerAngles({flyAngle.x, 0, flyAngle.z});
}
