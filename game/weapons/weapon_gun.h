// The firearms: weapons that aim where the finger touches and fire at a fixed interval while it
// stays down. WeaponGunInfo holds press-aim-repeat; the family differs in what one shot makes:
// one projectile (rifle, rocket launcher, toy gun, grenade launcher), two side by side (double
// gun), a spray (rift gun) or a continuous stream that follows the muzzle (flamethrower, water gun).
#pragma once

#include "engine/anim/tween.h"
#include "game/weapons/nature_proxy.h"
#include "game/weapons/weapon_info.h"

class WeaponGunInfo : public WeaponInfo {
public:
    static constexpr float GUN_MUL = 0.1f;  ///< degrees of turn per pixel of drag (SetRotation)
    /// Pointed at the touched point (the joystick scheme steers instead).
    static constexpr bool kSteered = false;

    using WeaponInfo::WeaponInfo;

    bool isCtrlDown = false;         ///< the finger is down and the gun fires
    float shotRange = 100;           ///< aiming distance of the sniper and spear families
    engine::RaycastHit lineHitInfo;  ///< last aiming hit of the families with an aiming line
    float shotTime = 0;              ///< seconds gathered toward the next shot
    engine::Vector2 downPoint{0};    ///< last screen point of press or drag
    engine::Vector3 angle{0};        ///< Euler angles steered by SetRotation
    engine::Vector3 startPos{0};     ///< origin of the last aiming ray (the camera)
    engine::Vector3 endPos{0};       ///< the point the last aiming ray hit

    /// Armed so that the first shot after a press goes off on the next frame.
    void SetData() override;
    void ClearData() override;
    void OnCtrlDown(engine::Vector2 p) override;
    void OnCtrlDrag(engine::Vector2 p) override;
    void OnCtrlUp(engine::Vector2 p) override;
    void Update() override;
    /// Turn toward target over 0.1 s; no shot (the interval fires).
    void Follow(const engine::Vector3& origin, const engine::Vector3& target, engine::Vector2 point) override;

    virtual void SetRotation(engine::Vector2 offset);
    /// Aim through a screen point; a ray that hits nothing leaves the aim as it was.
    virtual void UseGun(engine::Vector2 p);
    virtual void SyncFocusPos(bool /*anim*/) {}
    virtual void Shot(const engine::Vector3& start, const engine::Vector3& end);
    /// Where a shot goes: the point the last aim hit.
    engine::Vector3 ShotTarget() const { return endPos; }

protected:
    engine::Tween lookTW;  ///< the running turn toward the aim
};

/// Drag steering shared by both schemes: offset (pixels, press or last point minus the finger)
/// turns angle 0.1 degree a pixel (right turns right, up turns up); the weapon takes the angles.
void SteerBy(WeaponInfo& weapon, engine::Vector3& angle, engine::Vector2 offset);

/// The shot patterns two schemes share: count projectiles side by side along world x (the first
/// shifted by +offset, the rest by −offset), then one muzzle effect.
void ShootPair(WeaponInfo& weapon, const engine::Vector3& start, const engine::Vector3& end, int count, float offset);
/// One projectile at the aim, then rings of a random count in [mini, max) at random radii in
/// [miniRadius, maxRadius] around it in the x-y plane, then one muzzle effect.
void ShootSpray(WeaponInfo& weapon, const engine::Vector3& start, const engine::Vector3& end, int miniCount,
                int maxCount, float miniRadius, float maxRadius, int rings);

/// The stream of the flamethrower and the water gun, shared by both schemes: started at the
/// muzzle from the pool, faded on release, put back at once when the weapon is put away. Its
/// sound loops from the start of the stream until it fades or is put back.
class StreamNozzle {
public:
    engine::Ref<NatureProxy> natureProxy;  ///< the running stream, or none

    /// Starts a stream at the muzzle unless one runs; true when it started (its sound loops).
    bool StartStream(WeaponInfo& weapon);
    /// The stream fades out and goes back to the pool 0.2 s later; its sound fades out.
    void FadeStream();
    /// The stream goes back to the pool at once; its sound fades out.
    void ClearStream();

private:
    void StopSound();
    bool soundLooping_ = false;  ///< this nozzle's loop is playing (even if the stream object went away)
};

class WeaponRPGInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;
};

class WeaponNerfInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;
};

class WeaponGrenadeGunInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;
};

/// Two projectiles side by side along world x, one muzzle effect.
class WeaponDoubleGunInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;

    float bulletCount = 2;
    float offset = 0.1f;  ///< each projectile's shift from the aim, world x

    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
};

/// One projectile at the aim and three rings of 3 to 5 around it, 0.2 to 0.35 away.
class WeaponRiftInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;

    int miniBulletCount = 3;
    int maxBulletCount = 6;  ///< exclusive
    float miniRadius = 0.2f;
    float maxRadius = 0.35f;
    int radiusCount = 3;

    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
};

/// A stream from the muzzle instead of projectiles: it starts at the first shot tick after a
/// press, turns with the weapon, and fades when the finger lifts.
class WeaponFireInfo : public WeaponGunInfo, public StreamNozzle {
public:
    using WeaponGunInfo::WeaponGunInfo;

    void SetData() override;
    /// The stream fades; the interval keeps running (it is not re-armed).
    void OnCtrlUp(engine::Vector2 p) override;
    void ClearData() override;
    void CreateShotEffect() override {}
    void SyncFocusPos(bool /*anim*/) override {}
    void Shot(const engine::Vector3& start, const engine::Vector3& end) override;
    /// Starts the stream when the finger is down and none runs.
    void TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target) override;
};

class WeaponWaterInfo : public WeaponFireInfo {
public:
    using WeaponFireInfo::WeaponFireInfo;
};
