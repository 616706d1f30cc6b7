// The joystick scheme: the guns, the laser, the sniper rifle, the spear and the bows are steered
// instead of pointed. A drag anywhere turns the weapon from where it points now, 0.1 degree a
// pixel (right turns right, up turns up), and the battle window's marker shows where the muzzle
// points on the aiming backdrop; while the finger is down the weapon fires at the marker.
// Each class differs from its pointed sibling only where the comments say.
#pragma once

#include "game/weapons/weapon_bow.h"
#include "game/weapons/weapon_gun.h"
#include "game/weapons/weapon_laser.h"
#include "game/weapons/weapon_thrown.h"

class WeaponGunJSInfo : public WeaponInfo {
public:
    static constexpr float GUN_MUL = 0.1f;  ///< degrees of turn per pixel of drag
    static constexpr bool kSteered = true;
    static constexpr float kFocusDistance = 50;  ///< reach of the marker's ray

    WeaponGunJSInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon) : WeaponInfo(itemGO, refWeapon) {}

    ControlKind Control() const override { return ControlKind::Steer; }

    bool isCtrlDown = false;         ///< the finger is down and the gun fires
    float shotRange = 100;           ///< reach of the sniper's and the spear's line
    engine::RaycastHit lineHitInfo;  ///< the marker's ray-cast hit: its point is the target
    float shotTime = 0;              ///< seconds gathered toward the next shot
    engine::Vector2 downPoint{0};    ///< last screen point of press or drag
    engine::Vector3 angle{0};        ///< Euler angles steered by SetRotation
    engine::Vector3 startPos{0};
    engine::Vector3 endPos{0};

    /// Armed so that the first shot after a press goes off on the next frame.
    void SetData() override;
    /// The steering is forgotten (the finger state is kept).
    void ClearData() override;
    /// Shows the marker where the muzzle points, at once.
    void RefreshForce() override { SyncFocusPos(false); }
    /// The touched point is not aimed at: the marker moves to where the muzzle points.
    void OnCtrlDown(engine::Vector2 p) override;
    /// Steers by the drag since the last point.
    void OnCtrlDrag(engine::Vector2 p) override;
    void OnCtrlUp(engine::Vector2 p) override;
    /// While the finger is down, a shot at the marker every ShotTime.
    void Update() override;
    /// Aim messages of the player controls are ignored.
    void Follow(const engine::Vector3&, const engine::Vector3&, engine::Vector2) override {}

    virtual void SetRotation(engine::Vector2 offset);
    /// The marker on the aiming backdrop straight ahead of the muzzle (a ray that finds none
    /// moves no marker and keeps the last point).
    virtual void SyncFocusPos(bool anim);
    virtual void Shot(const engine::Vector3& start, const engine::Vector3& end);
    /// Where a shot goes: the marker's point.
    engine::Vector3 ShotTarget() const { return lineHitInfo.point; }
    /// The muzzle's position (the start of every shot).
    engine::Vector3 MuzzlePosition() const;
};

class WeaponRPGJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;
};

class WeaponNerfJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;
};

/// Steering starts from the resting pose.
class WeaponGrenadeGunJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    void InitAngle() override { angle = originAngle; }
};

class WeaponDoubleGunJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    float bulletCount = 2;
    float offset = 0.1f;

    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
};

class WeaponRiftJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    int miniBulletCount = 3;
    int maxBulletCount = 6;
    float miniRadius = 0.2f;
    float maxRadius = 0.35f;
    int radiusCount = 3;

    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
};

/// The stream starts at the press and turns with the steered muzzle.
class WeaponFireJSInfo : public WeaponGunJSInfo, public StreamNozzle {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    void SetData() override;
    void Update() override {}
    void OnCtrlDown(engine::Vector2 p) override;
    void OnCtrlUp(engine::Vector2 p) override;
    void ClearData() override;
    void CreateShotEffect() override {}
    void TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target) override;
};

class WeaponWaterJSInfo : public WeaponFireJSInfo {
public:
    using WeaponFireJSInfo::WeaponFireJSInfo;
};

/// The beam starts at the press and turns with the steered muzzle; it is not restarted.
class WeaponLaserJSInfo : public WeaponGunJSInfo, public LaserEmitter {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    void SetData() override;
    void Update() override {}
    void OnCtrlDown(engine::Vector2 p) override;
    void OnCtrlUp(engine::Vector2 p) override;
    void ClearData() override;
    void CreateShotEffect() override {}
    void TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target) override;
};

/// One bullet along the muzzle's forward on release.
class WeaponSniperJSInfo : public WeaponGunJSInfo {
public:
    using WeaponGunJSInfo::WeaponGunJSInfo;

    void InitAngle() override { angle = originAngle; }
    void Update() override {}
    void OnCtrlUp(engine::Vector2 p) override;
};

/// The spear steered: its marker uses the aiming backdrop; the flight is the spear's.
class WeaponSpearJSInfo : public SpearFlight<WeaponSniperJSInfo> {
public:
    using SpearFlight<WeaponSniperJSInfo>::SpearFlight;
};

class WeaponCrossbowJSInfo : public ArrowLauncher<WeaponGunJSInfo> {
public:
    using ArrowLauncher<WeaponGunJSInfo>::ArrowLauncher;
};

class WeaponArcherJSInfo : public BowRelease<WeaponCrossbowJSInfo> {
public:
    using BowRelease<WeaponCrossbowJSInfo>::BowRelease;
};

extern template class SpearFlight<WeaponSniperJSInfo>;
extern template class ArrowLauncher<WeaponGunJSInfo>;
extern template class BowRelease<WeaponCrossbowJSInfo>;
