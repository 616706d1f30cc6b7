// The hold-and-release scheme: the weapons that normally fire once on release fire again and
// again while the finger is held, at the touched point, and stop when it lifts. The sniper rifle
// and the bow take the rifle's and the crossbow's behaviour. The spear family turns to the
// touched point, throws itself once turned, and when it is back with the finger still down aims
// again and throws again. The grenade flies straight like them, spinning, and bursts at its
// first contact.
#pragma once

#include "game/weapons/weapon_bow.h"
#include "game/weapons/weapon_thrown.h"

/// The rifle's behaviour with steering from the resting pose.
class WeaponSniperABInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;

    void InitAngle() override { angle = originAngle; }
};

/// The crossbow's behaviour: an arrow every reload plus interval while held.
class WeaponArcherABInfo : public WeaponCrossbowInfo {
public:
    using WeaponCrossbowInfo::WeaponCrossbowInfo;
};

class WeaponSpearABInfo : public SpearFlight<WeaponSniperABInfo> {
public:
    using SpearFlight<WeaponSniperABInfo>::SpearFlight;

    bool isForce = false;  ///< turned to its aim: it may throw

    void SetData() override;
    void OnCtrlDown(engine::Vector2 p) override;
    void OnCtrlDrag(engine::Vector2 p) override;
    /// The rifle's release: the next press throws as soon as the turn is done.
    void OnCtrlUp(engine::Vector2 p) override { WeaponGunInfo::OnCtrlUp(p); }
    /// Turns to the target in 0.1 s; throwing waits for the turn to end.
    void Follow(const engine::Vector3& origin, const engine::Vector3& target, engine::Vector2 point) override;
    /// The next throw when due, then the flight.
    void Update() override;
    /// No marker in this scheme.
    void SyncFocusPos(bool /*anim*/) override {}

    /// While the finger is down and the weapon has turned: a throw every ShotTime (in flight it
    /// only sets the direction anew).
    void UpdateShot();

protected:
    /// Back at the resting place; with the finger still down it aims again at the last point.
    void ResetFlight() override;
};

class WeaponFlySwordABInfo : public WeaponSpearABInfo {
public:
    using WeaponSpearABInfo::WeaponSpearABInfo;
};

class WeaponFlyAxeABInfo : public SpinningFlight<WeaponSpearABInfo> {
public:
    using SpinningFlight<WeaponSpearABInfo>::SpinningFlight;
};

class WeaponFlyDartsABInfo : public WeaponFlyAxeABInfo {
public:
    WeaponFlyDartsABInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);
};

/// Flies straight, the grenade spinning flat, and bursts (sound and effect) at its first contact
/// of a throw; every contact is a hit.
class WeaponGrenadeABInfo : public SpinningFlight<WeaponSpearABInfo> {
public:
    WeaponGrenadeABInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);

    engine::Ref<engine::Transform> grenadeTR;    ///< "weapon/Grenade/Grenade", the spinning model
    bool isReady = true;                         ///< the burst has not played yet in this throw
    engine::Ref<engine::Animator> shotAnimator;  ///< on "weapon/Grenade", switched off

    void SetData() override;
    void OnTriggerEnter(engine::Collider* collider) override;

protected:
    void ResetFlight() override;
};

extern template class SpearFlight<WeaponSniperABInfo>;
extern template class SpinningFlight<WeaponSpearABInfo>;
