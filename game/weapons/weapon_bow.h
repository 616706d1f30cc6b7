// The crossbow and the bow shoot arrows. An arrow sits loaded on the weapon's muzzle and is
// released toward the aimed point; after each shot the weapon reloads for 0.3 s before the next
// arrow appears. The crossbow fires again and again while the finger stays down; the bow fires
// once, when the finger lifts. Pointed (press, drag and release are the rifle's) or steered like
// a joystick, by the scheme they are built on.
#pragma once

#include "game/weapons/weapon_gun.h"

/// Loading, reloading and shooting arrows, on a gun scheme's base: the pointed gun or the
/// joystick scheme. Steered bows shoot silently.
template <class Base>
class ArrowLauncher : public Base {
public:
    using Base::Base;

    bool isReady = false;    ///< an arrow is loaded
    float readyTime = 0.3f;  ///< seconds to reload
    float curReadyTime = 0;  ///< seconds reloaded so far

    /// Taken out with an arrow loaded.
    void SetData() override;
    void InitAngle() override { this->angle = this->originAngle; }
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
    /// Shot from the muzzle at the aimed point, with the recoil.
    void ShootAtAim();
};

/// Fires once on release instead of while held; a release while reloading shoots nothing.
template <class Crossbow>
class BowRelease : public Crossbow {
public:
    using Crossbow::Crossbow;

    ControlKind Control() const override { return Crossbow::kSteered ? ControlKind::Steer : ControlKind::DragRelease; }
    void UpdateShot() override {}
    void OnCtrlUp(engine::Vector2 p) override;
};

class WeaponCrossbowInfo : public ArrowLauncher<WeaponGunInfo> {
public:
    using ArrowLauncher<WeaponGunInfo>::ArrowLauncher;
};

class WeaponArcherInfo : public BowRelease<WeaponCrossbowInfo> {
public:
    using BowRelease<WeaponCrossbowInfo>::BowRelease;
};

extern template class ArrowLauncher<WeaponGunInfo>;
extern template class BowRelease<WeaponCrossbowInfo>;
