/*
 * Turns shot messages into projectile flight and hit reports. The create messages end in
 * TakeBullet, which reuses an idle BulletInfo or wraps a pooled object. State marks a projectile
 * as in use, loaded or flying, until ClearData hides it for the next shot. BulletMgr::Update
 * drives the list: each projectile moves, casts a ray along its step and passes a touched collider
 * to ColliderEvent, then HitAction. archerBullet links the loading of an arrow to the later
 * ArcherShot.
 */
#include "game/weapons/bullet_mgr.h"

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "game/battle/camera_shake.h"
#include "game/core/object_pool.h"
#include "game/core/particle_mgr.h"
#include "game/weapons/weapon_info.h"
#include "game/weapons/weapon_mgr.h"

BulletInfo::BulletInfo(engine::GameObject* itemGO) : ItemGO(itemGO), Trans(itemGO->transform()) {
    RootTR = itemGO->transform()->Find("Root");
    Show(false);
}

void BulletInfo::Show(bool on) {
    if (engine::GameObject* go = ItemGO.Get()) go->SetActive(on);
}

void BulletInfo::SetData(WeaponInfo* weapon, const engine::Vector3& spawnPos, const engine::Vector3& target,
                         const engine::Quaternion& rotation) {
    targetPos = target;
    if (engine::Transform* t = Trans.Get()) t->SetPositionAndRotation(spawnPos, rotation);
    weaponInfo = weapon;
    radius = weapon->RefWeapon().BulletRadius;
    if (engine::Transform* root = RootTR.Get()) {
        root->SetLocalPosition(engine::Vector3(0));
        root->SetLocalEulerAngles(engine::Vector3(0));
    }
    const engine::Vector3 toTarget = targetPos - spawnPos;
    // Only the direction is kept, so speed alone sets the pace: a target 5 units along X gives (1,
    // 0, 0). A target equal to the spawn point has no direction and normalising it would give NaN,
    // hence the fixed +Z.
    dir = glm::length(toTarget) > 0 ? glm::normalize(toTarget) : engine::Vector3(0, 0, 1);
    State = ItemViewState::Use;
    Show(true);
}

// curTime is reset here and not in SetData, so a projectile has to pass through ClearData before
// its next use, or it would start with part of its moveTime spent.
void BulletInfo::ClearData() {
    weaponInfo = nullptr;
    State = ItemViewState::None;
    curTime = 0;
    Show(false);
}

// With a unit dir, speed 20 and a frame of 0.02 s the step is 0.4 units, and the ray covers just
// that. Expiry is tested before moving, so the projectile is put away on the update after curTime
// reaches moveTime.
void BulletInfo::Update() {
    if (State == ItemViewState::None) return;
    if (curTime >= moveTime) {
        ClearData();
        return;
    }
    engine::Transform* t = Trans.Get();
    if (!t) return;
    const float dt = engine::Time::deltaTime();
    curTime += dt;
    const engine::Vector3 p0 = t->position();
    const engine::Vector3 p1 = p0 + dir * speed * dt;
    t->SetPosition(p1);
    const float length = glm::length(p1 - p0);
    // A step of zero length, as in a frame with no elapsed time, can't be divided into a ray
    // direction. The step is used rather than dir because an arrow's dir isn't of unit length.
    if (length <= 0) return;
    // Only the stretch actually flown this frame, so a fast frame skips nothing on the way.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p0, (p1 - p0) / length, hit, length, engine::LayerMask::GetMask({"Skin"}))) return;
    // The report comes first because HitAction may run ClearData, which drops the weaponInfo that
    // ColliderEvent reads.
    ColliderEvent(hit.collider);
    HitAction();
}

void BulletInfo::HitAction() {
    const bool fliesOn = weaponInfo && (weaponInfo->CurWeaponType() == WeaponType::Gun_Sniper ||
                                        weaponInfo->CurWeaponType() == WeaponType::Gun_Rift);
    if (!fliesOn) ClearData();
}

void BulletInfo::ColliderEvent(engine::Collider* collider) {
    // HitEffect 0 means no effect; 3 looks up the particle type named Effect_Hit3.
    if (weaponInfo && weaponInfo->RefWeapon().HitEffect != 0) {
        const auto type =
            ParseMemberOrNone<ParticleType>(engine::Format("Effect_Hit{0}", weaponInfo->RefWeapon().HitEffect));
        if (engine::Transform* t = Trans.Get()) ParticleMgr::Instance().CreateParticle(type, t->position());
    }
    if (weaponInfo && IsExplosive(weaponInfo->CurWeaponType())) CameraShake::Blast(radius);
    Send::SendMsg(SendType::BulletHit, {collider->gameObject(), radius});
}

BulletArrowInfo::BulletArrowInfo(engine::GameObject* itemGO) : BulletInfo(itemGO) {
    speed = 10;
}

void BulletArrowInfo::SetDataArrow(WeaponInfo* weapon) {
    weaponInfo = weapon;
    isShot = false;
    if (engine::Transform* t = Trans.Get()) {
        t->SetParent(weapon->FireTR(), false);
        t->SetLocalPosition(engine::Vector3(0));
        t->SetLocalEulerAngles(engine::Vector3(0));
    }
    radius = weapon->RefWeapon().BulletRadius;
    State = ItemViewState::Use;
    Show(true);
}

void BulletArrowInfo::ClearData() {
    if (engine::Transform* t = Trans.Get()) t->SetParent(ObjectPool::Instance().PoolTrans(), true);
    BulletInfo::ClearData();
}

void BulletArrowInfo::Update() {
    // Skipping the base Update while the arrow is loaded also holds curTime still, so time spent
    // aiming costs no flight time.
    if (isShot) BulletInfo::Update();
}

void BulletArrowInfo::Shot(const engine::Vector3& velocity) {
    // The length is kept, so at speed 10 an aimed point 3 units away is approached at 30 units per
    // second and reached in 0.1 s.
    dir = velocity;
    isShot = true;
}

const Send::HandlerTable<BulletMgr>& BulletMgr::Handlers() {
    static const Send::HandlerTable<BulletMgr> handlers = {
        {SendType::ArcherShot, &BulletMgr::OnArcherShot},
        {SendType::RestartGame, &BulletMgr::OnRestartGame},
        {SendType::CreateBullet, &BulletMgr::OnCreateBullet},
        {SendType::CreateArrowBullet, &BulletMgr::OnCreateArrowBullet},
    };
    return handlers;
}

void BulletMgr::InitMsg() {
    Send::RegisterAll(this, Handlers());
}

void BulletMgr::ClearMsg() {
    Send::UnregisterAll(this, Handlers());
}

void BulletMgr::Update() {
    // Messages sent during an update may add projectiles. An index checked against the current
    // size survives the vector moving its storage, which an iterator would not.
    for (std::size_t i = 0; i < bulletInfoList.size(); ++i) bulletInfoList[i]->Update();
}

BulletInfo* BulletMgr::GetBulletInfoFormName(const std::string& bulletName) const {
    for (const auto& bullet : bulletInfoList) {
        if (bullet->State != ItemViewState::None) continue;
        const engine::GameObject* go = bullet->ItemGO.Get();
        if (go && go->name().find(bulletName) != std::string::npos) return bullet.get();
    }
    return nullptr;
}

template <typename T>
BulletInfo* BulletMgr::TakeBullet(const std::string& bulletName) {
    if (BulletInfo* idle = GetBulletInfoFormName(bulletName)) return idle;
    engine::GameObject* go = ObjectPool::Instance().Get("Bullet", bulletName, false);
    if (!go) return nullptr;  // the pool has logged the missing template
    // The list owns the projectile through unique_ptr, so the returned pointer, and archerBullet
    // with it, stays valid as the list grows.
    bulletInfoList.push_back(std::make_unique<T>(go));
    return bulletInfoList.back().get();
}

void BulletMgr::CreateBullet(const engine::Vector3& spawnPos, const engine::Vector3& targetPos,
                             const engine::Quaternion& rotation, const std::string& bulletName, WeaponInfo* weapon) {
    if (BulletInfo* bullet = TakeBullet<BulletInfo>(bulletName)) bullet->SetData(weapon, spawnPos, targetPos, rotation);
}

void BulletMgr::CreateArrowBullet(const std::string& bulletName, WeaponInfo* weapon) {
    BulletInfo* arrow = TakeBullet<BulletArrowInfo>(bulletName);
    if (!arrow) return;
    arrow->SetDataArrow(weapon);
    archerBullet = arrow;
}

int BulletMgr::InFlight() const {
    int n = 0;
    for (const auto& bullet : bulletInfoList) n += bullet->State == ItemViewState::Use ? 1 : 0;
    return n;
}

void BulletMgr::OnCreateBullet(const MsgArgs& args) {
    WeaponInfo* weapon = MsgArgOf<SendType::CreateBullet, 3>(args);
    // BulletID 0 marks a weapon without projectiles; an ID of 3 asks for the template Bullet3.
    if (weapon->RefWeapon().BulletID == 0) return;
    // Projectiles start at the muzzle of the weapon in use, whatever origin the shot named.
    const WeaponInfo* current = WeaponMgr::Instance().CurWeaponInfo();
    const engine::Transform* root = current && current->BulletRoot() ? current->BulletRoot() : weapon->BulletRoot();
    const engine::Vector3 spawn = root ? root->position() : MsgArgOf<SendType::CreateBullet, 0>(args);
    CreateBullet(spawn, MsgArgOf<SendType::CreateBullet, 1>(args), MsgArgOf<SendType::CreateBullet, 2>(args),
                 engine::Format("Bullet{0}", weapon->RefWeapon().BulletID), weapon);
}

void BulletMgr::OnCreateArrowBullet(const MsgArgs& args) {
    WeaponInfo* weapon = MsgArgOf<SendType::CreateArrowBullet, 0>(args);
    CreateArrowBullet(engine::Format("Bullet{0}", weapon->RefWeapon().BulletID), weapon);
}

void BulletMgr::OnArcherShot(const MsgArgs& args) {
    if (archerBullet) archerBullet->Shot(MsgArgOf<SendType::ArcherShot, 0>(args));
    // Letting go of the arrow keeps a second ArcherShot from redirecting one already in flight.
    archerBullet = nullptr;
}

void BulletMgr::OnRestartGame(const MsgArgs&) {
    archerBullet = nullptr;
    // The call is virtual, so arrows also leave the bow for the pool's transform.
    for (const auto& bullet : bulletInfoList) bullet->ClearData();
}
