// The laser gun: while the finger is down it holds a beam out of the muzzle. The player controls
// aim it (a WeaponFollow on every press and drag); the beam grows for 0.4 s, then holds its length
// until the finger lifts, and every ball that enters its trigger volume is hit. LaserProxy is the
// beam: a line from the muzzle and a trigger child stretched along it.
#pragma once

#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "game/weapons/weapon_info.h"

class LaserProxy : public engine::Behaviour {
public:
    float curTime = 0.4f;   ///< seconds since the beam started (Init sets it to 0)
    float showTime = 0.4f;  ///< how long the beam grows
    bool isShow = false;    ///< the beam is growing
    float addValue = 0;     ///< the frame time when the beam started: the growth per frame
    engine::Ref<engine::LineRenderer> LR;
    float curLength = 0;
    float speed = 12;                        ///< growth per unit of addValue
    engine::Ref<TriggerProxy> triggerProxy;  ///< on the child "trigger", the hit volume

    /// The beam is on, growing or holding.
    bool IsShow() const { return isShow_; }

    /// Binds the line and the trigger child; the beam starts at length 0.
    void Init();
    /// Starts growing from the muzzle and shows the beam.
    void SetData();
    /// Back to length 0 at once (the object stays shown).
    void Hide();
    /// Hides the object.
    void ClearData();
    void Update() override;

private:
    void SetLength(float length);
    void OnContact(engine::Collider* collider);

    bool isShow_ = false;
    engine::Ref<engine::Transform> trigger_;
    int contactCallback_ = 0;
};

/// The beam and the muzzle glow of a laser gun, shared by both schemes: made from the pool on the
/// first shot and kept under the muzzle for the weapon's life.
class LaserEmitter {
public:
    engine::Ref<LaserProxy> laserProxy;           ///< the beam, made on the first shot
    engine::Ref<engine::ParticleSystem> laserPS;  ///< the muzzle glow, made on the first shot

    /// The firing sound, then the beam starts unless it is already on; true when it started.
    bool StartBeam(WeaponInfo& weapon);
    /// The beam back to nothing; the glow out and the gun at rest ("Idle").
    void StopBeam(WeaponInfo& weapon);
    /// Beam and glow hidden with the weapon.
    void ClearBeam();

private:
    void MakeBeam(WeaponInfo& weapon);
    void SetGlow(bool on);
};

class WeaponLaserInfo : public WeaponInfo, public LaserEmitter {
public:
    using WeaponInfo::WeaponInfo;

    bool isCtrlDown = false;  ///< firing

    void SetData() override;
    void ClearData() override;
    void OnCtrlUp(engine::Vector2 point) override;
    /// Marks the laser as firing, then turns to the target and starts the beam.
    void FollowRange(const engine::Vector3& start, const engine::Vector3& target) override;
    void CreateShotEffect() override {}
    /// The firing sound on every aim while firing; the beam starts unless it is already on.
    void TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target) override;
};
