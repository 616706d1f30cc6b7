/*
 * Holds what every weapon shares: its scene parts, resting pose, contact relay, and the default
 * way to shoot. The constructor finds the children, records the pose and subscribes to the
 * trigger; SetData puts the weapon back in that pose and shows it, ClearData hides it. By default
 * Follow turns the weapon and, when the turn ends, plays the shot effect and sends a message
 * asking for a bullet. Subclasses replace single steps of this chain.
 */
#include "game/weapons/weapon_info.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/battle/battle_mgr.h"
#include "game/core/particle_mgr.h"
#include "game/core/send.h"
#include "game/economy/settings_mgr.h"
#include "game/weapons/weapon_mgr.h"

// Enter and exit callbacks draw their ids from one counter, so an id is unique across both lists
// but must be given to the remove method of its own list.
int TriggerProxy::AddTriggerEnter(Callback callback) {
    TriggerEnter.emplace_back(nextId_, std::move(callback));
    return nextId_++;
}

void TriggerProxy::RemoveTriggerEnter(int id) {
    std::erase_if(TriggerEnter, [id](const auto& entry) { return entry.first == id; });
}

int TriggerProxy::AddTriggerExit(Callback callback) {
    TriggerExit.emplace_back(nextId_, std::move(callback));
    return nextId_++;
}

void TriggerProxy::RemoveTriggerExit(int id) {
    std::erase_if(TriggerExit, [id](const auto& entry) { return entry.first == id; });
}

namespace {
void Relay(const std::vector<std::pair<int, TriggerProxy::Callback>>& callbacks, engine::Collider* other) {
    // A callback may remove itself; walk a copy.
    const auto copy = callbacks;  // NOLINT(performance-unnecessary-copy-initialization): the walk's snapshot
    // Because the snapshot is walked, a callback removed by an earlier one during the same contact
    // still runs this once, and one added meanwhile waits for the next contact.
    for (const auto& [id, callback] : copy)
        if (callback) callback(other);
}
}  // namespace

void TriggerProxy::OnTriggerEnter(engine::Collider* other) {
    Relay(TriggerEnter, other);
}

void TriggerProxy::OnTriggerExit(engine::Collider* other) {
    Relay(TriggerExit, other);
}

// The order of the layers decides, not distance: a Skin collider is taken even if a Click collider
// lies nearer on the ray. Click serves only when no Skin is hit.
bool CheckAimHit(const engine::Ray& ray, engine::RaycastHit& hit) {
    if (engine::Physics::Raycast(ray, hit, kAimDistance, engine::LayerMask::GetMask({"Skin"}))) return true;
    return engine::Physics::Raycast(ray, hit, kAimDistance, engine::LayerMask::GetMask({"Click"}));
}

// Build the weapon while its object stands at rest, since the pose found here is the one SetData
// returns to. The record is kept by address and has to outlive the weapon.
WeaponInfo::WeaponInfo(engine::GameObject* itemGO, const ::RefWeapon& refWeapon)
    : itemGO_(itemGO), trans_(itemGO->transform()), refWeapon_(&refWeapon) {
    weaponIndex_ = refWeapon.WeaponID;
    curWeaponType_ = refWeapon.WeaponType;

    engine::Transform* root = itemGO->transform();
    engine::Transform* weapon = root->Find("weapon");
    if (weapon) animator = weapon->gameObject()->GetComponent<engine::Animator>();
    fireTR_ = bulletRoot_ = root->Find("fire");
    rootTR_ = weapon;
    weaponOriginTR_ = root->Find("weapon/weapon");
    if (engine::Transform* model = weaponOriginTR_.Get()) {
        weapnOriginAngle = model->eulerAngles();
        // A proxy already on the model is reused, so a second behaviour on the same object does
        // not add another relay.
        TriggerProxy* proxy = model->gameObject()->GetComponent<TriggerProxy>();
        if (!proxy) proxy = &model->gameObject()->AddComponent<TriggerProxy>();
        triggerProxy = proxy;
    } else {
        engine::Log::Error("weapon {} has no child weapon/weapon; it reports no contacts", itemGO->name());
    }
    if (!fireTR_) engine::Log::Error("weapon {} has no child fire; its shots start at the weapon", itemGO->name());

    originPos = root->position();
    originAngle = root->eulerAngles();
    // The callback holds this weapon's address, so its id is kept for the destructor to
    // unsubscribe with.
    if (TriggerProxy* proxy = triggerProxy.Get())
        triggerCallback_ = proxy->AddTriggerEnter([this](engine::Collider* collider) { OnTriggerEnter(collider); });
}

WeaponInfo::~WeaponInfo() {
    // The scene object may outlive this behaviour (tests start managers afresh).
    if (TriggerProxy* proxy = triggerProxy.Get()) proxy->RemoveTriggerEnter(triggerCallback_);
}

std::string WeaponInfo::ClassName() const {
    // typeid of the dereferenced object gives the most derived class, so subclasses need no
    // override.
    return engine::ShortTypeName(typeid(*this));
}

void WeaponInfo::SetData() {
    if (engine::Transform* t = Trans()) {
        t->SetPosition(originPos);
        t->SetEulerAngles(originAngle);
    }
    state_ = ItemViewState::Use;
    if (BattleMgr::Instance().State() == BattleState::Game) RefreshForce();
    // Shown last, so the weapon does not appear for a moment where it was left.
    if (engine::GameObject* go = ItemGO()) go->SetActive(true);
}

void WeaponInfo::ClearData() {
    state_ = ItemViewState::None;
    if (engine::GameObject* go = ItemGO()) go->SetActive(false);
}

void WeaponInfo::Follow(const engine::Vector3& origin, const engine::Vector3& target, engine::Vector2) {
    // This type neither turns nor fires by way of Follow.
    if (curWeaponType_ == ::WeaponType::Other_SmallKnife) return;
    FollowRange(origin, target);
}

void WeaponInfo::FollowRange(const engine::Vector3& start, const engine::Vector3& target) {
    engine::Transform* t = Trans();
    if (!t) return;
    // Every call turns and fires once; a turn under way is not cut short.
    engine::Tween::LookAt(t, target, 0.1f).OnComplete([this, start, target] {
        CreateShotEffect();
        TryCreateBullet(start, target);
    });
}

void WeaponInfo::TryCreateBullet(const engine::Vector3& origin, const engine::Vector3& target) {
    engine::Transform* fire = FireTR() ? FireTR() : Trans();
    const engine::Quaternion rotation = fire ? fire->rotation() : engine::Quaternion(1, 0, 0, 0);
    // The cast makes the message carry the weapon as a plain WeaponInfo pointer whichever subclass
    // sends it.
    Send::SendMsg(SendType::CreateBullet, {origin, target, rotation, static_cast<WeaponInfo*>(this)});
}

void WeaponInfo::CreateShotEffect() {
    PlayFireSound();
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Shot");
    // A record with PaticleID 0 has no muzzle effect, but its sound and animation have already
    // been started above.
    if (refWeapon_->PaticleID == 0) return;
    const auto type = ParseMemberOrNone<ParticleType>(engine::Format("Effect_Fire{0}", refWeapon_->PaticleID));
    engine::Transform* fire = FireTR() ? FireTR() : Trans();
    if (!fire) return;
    if (engine::GameObject* effect = ParticleMgr::Instance().CreateParticle(type, fire->position()))
        effect->transform()->SetRotation(fire->rotation());
}

namespace {

SoundType FireSound(const RefWeapon& record) {
    return ParseMemberOrNone<SoundType>(engine::Format("Sound{0}", record.Sound));
}

}  // namespace

void WeaponInfo::PlayFireSound() {
    SettingsMgr::Instance()->PlaySound(FireSound(*refWeapon_), false);
}

void WeaponInfo::PlayFireLoop() {
    SettingsMgr::Instance()->PlayLoop(FireSound(*refWeapon_));
}

// Signed angle in degrees at pos from a to b, positive when the turn is clockwise in the x-y
// plane. With pos at the origin, a = (1,0,0) and b = (0,1,0), the cross product's z is 1 and the
// result is -90; swapping a and b gives 90.
float WeaponInfo::GetAngle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& pos) {
    // A direction of no length (a stroke that ends where it began) counts as no turn.
    if (glm::length(a - pos) < 1e-6f || glm::length(b - pos) < 1e-6f) return 0;
    const engine::Vector3 da = glm::normalize(a - pos);
    const engine::Vector3 db = glm::normalize(b - pos);
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float dot = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot) * 57.29578f;
    // Only the sign of z matters here, so the vectors need not be normalized. Exactly opposite
    // directions give z = 0 and thus +180.
    return glm::cross(a - pos, b - pos).z > 0 ? -angle : angle;
}

// Counts shots, not projectiles: the double gun and the rift gun call it once per Shot. The total
// is shared by all weapons.
void WeaponInfo::CountShot() {
    ++WeaponMgr::Instance().shots;
}
