// Projectiles: BulletMgr makes, moves and reuses them. A bullet flies straight at 20 units a
// second for 1 s, tests each frame's stretch of flight against the doll's skin and reports the
// nearest ball on it (BulletHit with the weapon's damage radius). An arrow sits on the bow's
// muzzle from loading until it is shot. Projectile objects are never destroyed: an idle one
// waits hidden in the list for the next shot with the same template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/weapons/weapon_types.h"

class WeaponInfo;

class BulletInfo {
public:
    explicit BulletInfo(engine::GameObject* itemGO);
    virtual ~BulletInfo() = default;
    BulletInfo(const BulletInfo&) = delete;
    BulletInfo& operator=(const BulletInfo&) = delete;

    engine::Ref<engine::GameObject> ItemGO;
    engine::Ref<engine::Transform> Trans;
    engine::Ref<engine::Transform> RootTR;  ///< child "Root", the visible model
    ItemViewState State = ItemViewState::None;
    float curTime = 0;      ///< seconds flown
    float moveTime = 1.0f;  ///< lifetime, seconds
    engine::Vector3 targetPos{0};
    engine::Vector3 dir{0};            ///< unit direction for bullets; an arrow's velocity over speed
    float speed = 20;                  ///< units per second
    float radius = 0;                  ///< damage radius, the weapon record's BulletRadius
    WeaponInfo* weaponInfo = nullptr;  ///< the weapon that fired it

    virtual void SetData(WeaponInfo* weapon, const engine::Vector3& spawnPos, const engine::Vector3& target,
                         const engine::Quaternion& rotation);
    virtual void SetDataArrow(WeaponInfo* /*weapon*/) {}
    virtual void ClearData();
    virtual void Update();
    virtual void Shot(const engine::Vector3& /*velocity*/) {}
    /// After a hit: sniper and rift projectiles fly on, every other one is put away.
    virtual void HitAction();
    /// The hit effect at the projectile, then BulletHit with the touched object and the radius.
    void ColliderEvent(engine::Collider* collider);

protected:
    void Show(bool on);
};

/// An arrow: loaded onto the bow's muzzle, released by ArcherShot, flies on after hits.
class BulletArrowInfo : public BulletInfo {
public:
    explicit BulletArrowInfo(engine::GameObject* itemGO);

    bool isShot = false;  ///< released from the bow

    void SetData(WeaponInfo*, const engine::Vector3&, const engine::Vector3&, const engine::Quaternion&) override {}
    void SetDataArrow(WeaponInfo* weapon) override;
    void ClearData() override;
    void Update() override;
    /// velocity: aimed point minus muzzle (not normalised); the arrow covers it in 1/speed s.
    void Shot(const engine::Vector3& velocity) override;
    void HitAction() override {}
};

class BulletMgr : public Singleton<BulletMgr> {
public:
    /// Every projectile made so far, in creation order; never shrinks.
    std::vector<std::unique_ptr<BulletInfo>> bulletInfoList;
    BulletInfo* archerBullet = nullptr;  ///< the arrow loaded on the bow

    void Init() { InitMsg(); }
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    /// Moves every projectile (the frame loop calls it in every battle state).
    void Update();

    /// A projectile from the template bulletName (reused when an idle one has that name).
    void CreateBullet(const engine::Vector3& spawnPos, const engine::Vector3& targetPos,
                      const engine::Quaternion& rotation, const std::string& bulletName, WeaponInfo* weapon);
    void CreateArrowBullet(const std::string& bulletName, WeaponInfo* weapon);
    /// The first idle projectile whose object's name contains bulletName; null when none.
    BulletInfo* GetBulletInfoFormName(const std::string& bulletName) const;
    /// Projectiles in use now (flying or loaded).
    int InFlight() const;

    void OnArcherShot(const MsgArgs& args);
    void OnRestartGame(const MsgArgs& args);
    void OnCreateBullet(const MsgArgs& args);
    void OnCreateArrowBullet(const MsgArgs& args);

private:
    static const Send::HandlerTable<BulletMgr>& Handlers();
    /// The idle projectile of that name, or a new one of type T around a pooled object.
    template <typename T>
    BulletInfo* TakeBullet(const std::string& bulletName);
};
