// The crossbow and the bow shoot arrows. An arrow sits loaded on the weapon's muzzle and is
// released toward the aimed point; after each shot the weapon reloads for 0.3 s before the next
// arrow appears. The crossbow fires again and again while the finger stays down; the bow fires
// once, when the finger lifts. Both aim like the rifle (press, drag and its release are the
// rifle's): the weapon turns to the touched point.
#pragma once

#include "game/weapons/weapon_gun.h"

class WeaponCrossbowInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;

    bool isReady = false;    ///< an arrow is loaded
    float readyTime = 0.3f;  ///< seconds to reload
    float curReadyTime = 0;  ///< seconds reloaded so far

    /// Taken out with an arrow loaded.
    void SetData() override;
    void InitAngle() override { angle = originAngle; }
    void Update() override;
    /// Releases the loaded arrow toward end; reloading starts.
    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
    /// Bows never ask for bullets.
    void TryCreateBullet(const engine::Vector3& /*origin*/, const engine::Vector3& /*target*/) override {}

    /// The automatic fire while the finger is down.
    virtual void UpdateShot();

protected:
    void UpdateReady();
    void TryCreateArrowBullet();
    /// Shot from the muzzle at the last aimed point, with the recoil.
    void ShootAtAim();
};

class WeaponArcherInfo : public WeaponCrossbowInfo {
public:
    using WeaponCrossbowInfo::WeaponCrossbowInfo;

    void UpdateShot() override {}
    /// Shoots the loaded arrow; without one (still reloading) only the sound plays.
    void OnCtrlUp(engine::Vector2 p) override;
};
