// The base of every weapon behaviour: one object wraps one pooled weapon scene object and its
// table record, binds the named children ("weapon", "weapon/weapon", "fire"), remembers the
// starting pose, shows and hides the weapon, plays the shot's sound, recoil and muzzle effect and
// asks the projectile manager for projectiles. The weapon manager drives it through the virtual
// operations below; a weapon object lives as long as the weapon manager keeps it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/base/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "game/refdata/ref_weapon.h"
#include "game/weapons/weapon_types.h"

/// Relays the trigger contacts of its object to the callbacks added to it.
class TriggerProxy : public engine::Behaviour {
public:
    using Callback = std::function<void(engine::Collider*)>;

    /// Append a callback; the returned id removes it again.
    int AddTriggerEnter(Callback callback);
    void RemoveTriggerEnter(int id);
    bool HasTriggerEnter() const { return !TriggerEnter.empty(); }
    /// The same for colliders leaving the trigger.
    int AddTriggerExit(Callback callback);
    void RemoveTriggerExit(int id);

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    bool wantsUpdate() const override { return false; }

    /// The callbacks in the order added, with their ids.
    std::vector<std::pair<int, Callback>> TriggerEnter;
    std::vector<std::pair<int, Callback>> TriggerExit;

private:
    int nextId_ = 1;
};

/// The aiming test shared by the player controls and the guns: a 50-unit ray against the doll's
/// skin, and where it misses the doll, against the aiming backdrop. False when both miss.
bool CheckAimHit(const engine::Ray& ray, engine::RaycastHit& hit);
constexpr float kAimDistance = 50;

class WeaponInfo {
public:
    WeaponInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon);
    virtual ~WeaponInfo();
    WeaponInfo(const WeaponInfo&) = delete;
    WeaponInfo& operator=(const WeaponInfo&) = delete;

    engine::GameObject* ItemGO() const { return itemGO_.Get(); }
    engine::Transform* Trans() const { return trans_.Get(); }
    const ::RefWeapon& RefWeapon() const { return *refWeapon_; }
    int WeaponIndex() const { return weaponIndex_; }
    void SetWeaponIndex(int value) { weaponIndex_ = value; }
    /// Muzzle point, child "fire": where effects appear.
    engine::Transform* FireTR() const { return fireTR_.Get(); }
    void SetFireTR(engine::Transform* value) { fireTR_ = value; }
    /// Where projectiles start (also child "fire").
    engine::Transform* BulletRoot() const { return bulletRoot_.Get(); }
    void SetBulletRoot(engine::Transform* value) { bulletRoot_ = value; }
    /// Child "weapon": carries the animator.
    engine::Transform* RootTR() const { return rootTR_.Get(); }
    void SetRootTR(engine::Transform* value) { rootTR_ = value; }
    /// Child "weapon/weapon": the model with the trigger collider.
    engine::Transform* WeaponOriginTR() const { return weaponOriginTR_.Get(); }
    void SetWeaponOriginTR(engine::Transform* value) { weaponOriginTR_ = value; }
    ::WeaponType CurWeaponType() const { return curWeaponType_; }
    void SetCurWeaponType(::WeaponType value) { curWeaponType_ = value; }
    ItemViewState State() const { return state_; }
    void SetState(ItemViewState value) { state_ = value; }

    /// The behaviour class's name ("WeaponGunInfo").
    std::string ClassName() const;
    /// The gesture the player plays this weapon with; the guns and the laser fire while held.
    virtual ControlKind Control() const { return ControlKind::Hold; }

    engine::Vector3 originPos{0};         ///< world position of the weapon when it was made
    engine::Vector3 originAngle{0};       ///< world Euler angles (degrees) when it was made
    engine::Vector3 weapnOriginAngle{0};  ///< world Euler angles of the model when it was made
    engine::Ref<TriggerProxy> triggerProxy;
    engine::Ref<engine::Animator> animator;  ///< on child "weapon"; may be absent

    /// Back to the starting pose, in use, forces refreshed when the battle runs, shown.
    virtual void SetData();
    /// Put away: idle and hidden.
    virtual void ClearData();
    virtual void RefreshForce() {}
    /// Each frame while the battle runs.
    virtual void Update() {}
    virtual void OnCtrlDown(engine::Vector2 /*point*/) {}
    virtual void OnCtrlDrag(engine::Vector2 /*point*/) {}
    virtual void OnCtrlUp(engine::Vector2 /*point*/) {}
    virtual void InitAngle() {}
    /// Aim at target and fire when turned (the knife ignores it).
    virtual void Follow(const engine::Vector3& origin, const engine::Vector3& target, engine::Vector2 point);
    /// Turn to look at target over 0.1 s; when turned, the shot's effects and one projectile.
    virtual void FollowRange(const engine::Vector3& start, const engine::Vector3& target);
    /// Ask for a projectile from the muzzle toward target (the origin is not used for it).
    virtual void TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target);
    /// A drawn line: its world points, the screen points of press and release, the skin depths.
    virtual void FollowRelatives(const std::vector<engine::Vector3>& /*posList*/, engine::Vector2 /*startPoint*/,
                                 engine::Vector2 /*endPoint*/, const std::vector<float>& /*zList*/) {}
    /// A collider entered the trigger of "weapon/weapon".
    virtual void OnTriggerEnter(engine::Collider* /*collider*/) {}
    /// The firing sound, the recoil ("Shot") and the muzzle effect.
    virtual void CreateShotEffect();

    /// The record's sound "Sound{id}" as a sound effect (an unknown id plays nothing).
    void PlayFireSound();
    /// The record's sound repeated end to end while a stream is held (SettingsMgr::StopLoop ends it).
    void PlayFireLoop();
    /// Degrees between the directions pos→a and pos→b; negative when the z of their cross
    /// product is above 0.
    static float GetAngle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& pos);

protected:
    /// Counts one attack for the report.
    static void CountShot();

private:
    engine::Ref<engine::GameObject> itemGO_;
    engine::Ref<engine::Transform> trans_;
    const ::RefWeapon* refWeapon_;
    int weaponIndex_ = 0;
    engine::Ref<engine::Transform> fireTR_;
    engine::Ref<engine::Transform> bulletRoot_;
    engine::Ref<engine::Transform> rootTR_;
    engine::Ref<engine::Transform> weaponOriginTR_;
    ::WeaponType curWeaponType_ = ::WeaponType::Gun_AK47;
    ItemViewState state_ = ItemViewState::None;
    int triggerCallback_ = 0;
};
