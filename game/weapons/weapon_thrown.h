// The weapons that act once per touch, on release. The sniper rifle aims where the finger is and
// fires one bullet when it lifts. The spear and the thrown blades (sword, axe, darts) are turned by
// dragging; on release the weapon itself flies along its aim for 0.75 s, hits every ball it
// passes, and pops back at its resting place. The hand grenade is aimed the same way, flies a curve
// to the aimed point in 0.35 s and bursts there. While a spear or a grenade is ready, the battle
// window shows where it will land (SyncFocus); in flight the marker is hidden (HideFocus).
#pragma once

#include "engine/anim/tween.h"
#include "game/weapons/weapon_gun.h"

/// The muzzle's (or the weapon's) position and its point range ahead along its forward.
void MuzzleLine(const WeaponInfo& weapon, float range, engine::Vector3& start, engine::Vector3& target);
/// A thrown weapon's contact: a hit of radius 0, only while the battle runs (not after the win).
void ReportThrownContact(engine::Collider* collider);

class WeaponSniperInfo : public WeaponGunInfo {
public:
    using WeaponGunInfo::WeaponGunInfo;

    /// Aimed while the finger is down, fired (or thrown, by the spear family and the grenade)
    /// when it lifts.
    ControlKind Control() const override { return ControlKind::DragRelease; }
    /// Drag steering starts from the resting pose.
    void InitAngle() override { angle = originAngle; }
    /// No repeated fire: the shot comes on release.
    void Update() override {}
    /// Aims at the release point and fires one bullet along the muzzle's forward.
    void OnCtrlUp(engine::Vector2 p) override;
};

/// The flight of a weapon that throws itself, on any of the schemes' sniper bases: aimed by
/// dragging while ready, thrown on release along the tip ("ray"), it flies 0.75 s at 15 units
/// a second, hits every ball its tip passes (and the balls around each within the record's
/// damage radius), then pops back at its resting place, growing from nothing in 0.3 s.
template <class Base>
class SpearFlight : public Base {
public:
    SpearFlight(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);

    static constexpr float kFocusDistance = 50;  ///< reach of the marker's ray
    static constexpr float kRegrowTime = 0.3f;   ///< from nothing to full size after a throw
    static constexpr int kRingRays = 10;         ///< extra rays on a ring around the tip

    bool isShot = false;  ///< in flight
    bool isReady = true;  ///< may be aimed and thrown
    float curTime = 0;    ///< seconds of the current flight
    float moveTime = 0.75f;
    engine::Vector3 dir{0, 0, 1};          ///< unit flight direction
    float speed = 15;                      ///< units per second
    engine::Ref<engine::Transform> rayTR;  ///< child "ray", the tip (also the muzzle)
    float checkRadius = 0.1f;              ///< radius of the ring of extra rays
    bool isHit = false;                    ///< the centre ray has hit during this flight
    engine::Vector3 flyAngle{0};           ///< the model's spin angles in flight

    void SetData() override;
    void ClearData() override;
    void RefreshForce() override { this->SyncFocusPos(false); }
    /// Remembers the point; the weapon does not aim at it.
    void OnCtrlDown(engine::Vector2 p) override;
    /// Turns the aim by the drag, 0.1° a pixel (right turns right, up turns up).
    void OnCtrlDrag(engine::Vector2 p) override;
    /// Throws along the tip's forward unless already flying.
    void OnCtrlUp(engine::Vector2 p) override;
    /// The flight: moves, spins, and hits what the tip passed this frame.
    void Update() override { Fly(); }
    /// Starts the flight toward target; the weapon itself is the projectile.
    void TryCreateBullet(const engine::Vector3& start, const engine::Vector3& target) override;
    void CreateShotEffect() override {}
    /// A ball touched while the battle runs.
    void OnTriggerEnter(engine::Collider* collider) override { ReportThrownContact(collider); }

    /// The model's spin each flight frame (none for the spear).
    virtual void FlyAnim() {}
    virtual void ResetAngle();

protected:
    /// One frame of the flight; at its end, ResetFlight.
    void Fly();
    /// Every ball along start → start + move: each one, and the balls within the record's
    /// damage radius of it, is hit. False when the ray passes none, or a ball has none around it.
    bool RayCheck(const engine::Vector3& start, const engine::Vector3& move);
    /// After the flight: back at the resting pose, grown from nothing in 0.3 s.
    virtual void ResetFlight();
    /// Shrunk to nothing, then grown back in 0.3 s; ready (and the marker shown) when grown.
    void Regrow();
    /// The record's impact effect where the tip first strikes the doll in a flight.
    void ShowImpact(const engine::Vector3& at) const;

    engine::Tween scaleTW;  ///< the regrowth after a throw
};

/// A thrown blade that spins in flight: fly_Angle degrees a second about world x (spinAxis 0)
/// or world y (1), the model's world angles starting from its resting ones.
template <class Base>
class SpinningFlight : public Base {
public:
    using Base::Base;

    float fly_Angle = 1200;  ///< degrees a second
    int spinAxis = 0;

    void SetData() override;
    void FlyAnim() override;
};

/// The spear: its marker sits on the "Check" surface straight ahead of the tip.
class WeaponSpearInfo : public SpearFlight<WeaponSniperInfo> {
public:
    using SpearFlight<WeaponSniperInfo>::SpearFlight;

    void SyncFocusPos(bool anim) override;
};

/// Flies like the spear, without spin.
class WeaponFlySwordInfo : public WeaponSpearInfo {
public:
    using WeaponSpearInfo::WeaponSpearInfo;
};

/// Tumbles end over end (about world x) in flight.
class WeaponFlyAxeInfo : public SpinningFlight<WeaponSpearInfo> {
public:
    using SpinningFlight<WeaponSpearInfo>::SpinningFlight;
};

/// Spins flat (about world y), twice as fast.
class WeaponFlyDartsInfo : public WeaponFlyAxeInfo {
public:
    WeaponFlyDartsInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);
};

class WeaponGrenadeInfo : public WeaponSniperInfo {
public:
    WeaponGrenadeInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);

    static constexpr float kFlightTime = 0.35f;
    static constexpr float kRegrowTime = 0.3f;
    static constexpr float kFocusDistance = 50;
    static constexpr int kRingRays = 10;
    static constexpr float kOvershoot = 3.5f;  ///< beyond the backdrop point when the aim misses the doll
    static constexpr float kBurstProbe = 10;   ///< reach of the ray that finds the doll at the burst

    bool isReady = true;  ///< may be aimed and thrown
    bool isShot = false;  ///< on its curve
    engine::Tween scaleTW;
    engine::Tween moveTW;
    engine::Ref<engine::Animator> shotAnimator;  ///< on "weapon/Grenade": "Shot" and "Idle"
    float checkRadius = 0.1f;

    void SetData() override;
    void ClearData() override;
    void RefreshForce() override { SyncFocusPos(false); }
    void OnCtrlDown(engine::Vector2 p) override;
    /// A drag without a press first counts as the press.
    void OnCtrlDrag(engine::Vector2 p) override;
    /// Throws at the aimed point unless on its way or regrowing.
    void OnCtrlUp(engine::Vector2 p) override;
    /// Finds the point the grenade will land on and shows the marker at the backdrop point.
    void SyncFocusPos(bool anim) override;
    /// The throw: a curve to target in 0.35 s, then the burst and the reset.
    void TryCreateBullet(const engine::Vector3& start, const engine::Vector3& target) override;
    void CreateShotEffect() override {}
    void OnTriggerEnter(engine::Collider* collider) override { ReportThrownContact(collider); }

private:
    /// Every ball within the damage radius of the burst point is hit.
    void Burst(engine::Vector3 centre);
    void ResetThrow();
};

extern template class SpearFlight<WeaponSniperInfo>;
extern template class SpinningFlight<WeaponSpearInfo>;
