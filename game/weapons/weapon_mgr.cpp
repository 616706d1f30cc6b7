/*
 * Holds the weapon that is in use and turns the saved weapon id into a live behaviour for it. Init
 * loads the saved settings and fills refWeaponDic, which the handlers and CheckArsenal then look
 * things up in. UseWeapon puts the current weapon away and CreateWeapon finds the next one: an
 * idle behaviour from weaponInfoList if there is one, else a pooled object given a behaviour by
 * the factory. curWeaponInfo_ is null from a restart until the next level is built, so the message
 * handlers test it before passing anything on.
 */
#include "game/weapons/weapon_mgr.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/core/local_save.h"
#include "game/core/object_pool.h"
#include "game/core/pointer_arg.h"
#include "game/refdata/ref_shop.h"
#include "game/weapons/weapon_simple_factory.h"

const Send::HandlerTable<WeaponMgr>& WeaponMgr::Handlers() {
    // Built on the first call and shared by InitMsg and ClearMsg, so exactly the handlers that
    // were registered are taken off again.
    static const Send::HandlerTable<WeaponMgr> handlers = {
        {SendType::CtrlDown, &WeaponMgr::OnCtrlDown},
        {SendType::CtrlDrag, &WeaponMgr::OnCtrlDrag},
        {SendType::RestartGame, &WeaponMgr::OnRestartGame},
        {SendType::WeaponFollow, &WeaponMgr::OnWeaponFollow},
        {SendType::PlayerCtrlUp, &WeaponMgr::OnPlayerCtrlUp},
        {SendType::ChooseWeapon, &WeaponMgr::OnChooseWeapon},
        {SendType::RefreshForce, &WeaponMgr::OnRefreshForce},
        {SendType::LevelCreateComplete, &WeaponMgr::OnLevelCreateComplete},
        {SendType::WeaponFollowRelatives, &WeaponMgr::OnWeaponFollowRelatives},
    };
    return handlers;
}

void WeaponMgr::Init() {
    m_joyStick = LocalSave::GetBool(JOY_STICK, false);
    m_UseWeaponID = LocalSave::GetInt(USE_WEAPON, DEFAULT_WEAPON);
    // Keyed by the record's own WeaponID, not by the table's key. The pointers are borrowed from
    // RefWeapon::cacheMap, so the records there must outlive this index.
    for (const auto& [id, record] : RefWeapon::cacheMap) refWeaponDic.Set(record->WeaponID, record.get());
    // Registered only after the index is filled: a ChooseWeapon message leads straight to a lookup
    // in refWeaponDic.
    InitMsg();
    CheckArsenal();
}

namespace {
std::string WeaponTemplatePath(int weaponId) {
    return engine::Format("Prefab/Weapon/Weapon{0}", weaponId);
}
}  // namespace

// Find returns a pointer to the stored record pointer, hence the double indirection. The tests run
// from left to right, so the record is read only once it is known to exist.
bool WeaponMgr::CanMake(int weaponId) {
    const RefWeapon* const* record = refWeaponDic.Find(weaponId);
    return record && WeaponSimpleFactory::Instance().CanCreate((*record)->WeaponType) &&
           engine::Resources::Resolve<engine::Template>(WeaponTemplatePath(weaponId));
}

std::vector<int> WeaponMgr::CheckArsenal() {
    // Every weapon a player can be handed: the default one and each one the shop sells or offers.
    std::vector<int> handedOut = {DEFAULT_WEAPON};
    // A shop entry names a kind, not an id. When several records share the kind, GetWeaponID gives
    // the first, and that is the one checked.
    for (const auto& [shopId, entry] : RefShop::cacheMap) {
        const int weaponId = GetWeaponID(entry->WeaponType);
        if (weaponId == 0) {
            engine::Log::Error("shop entry {} sells {}, which no weapon record has", shopId,
                               engine::ToString(entry->WeaponType));
            continue;
        }
        // Several entries may lead to the same weapon; each id is kept once so that it is tested
        // and logged once.
        if (std::find(handedOut.begin(), handedOut.end(), weaponId) == handedOut.end()) handedOut.push_back(weaponId);
    }
    std::vector<int> missing;
    for (int weaponId : handedOut) {
        if (CanMake(weaponId)) continue;
        const RefWeapon* const* record = refWeaponDic.Find(weaponId);
        // The reasons are tried in the same order as the tests in CanMake, so the log names the
        // first one that failed; the template is what remains when the other two hold.
        engine::Log::Error("weapon {} ({}) cannot be made: {}", weaponId,
                           record ? engine::ToString((*record)->WeaponType) : std::string("no record"),
                           !record ? "it has no record"
                           : !WeaponSimpleFactory::Instance().CanCreate((*record)->WeaponType)
                               ? "its kind has no class for these control switches"
                               : "its template " + WeaponTemplatePath(weaponId) + " is missing");
        missing.push_back(weaponId);
    }
    return missing;
}

void WeaponMgr::InitMsg() {
    Send::RegisterAll(this, Handlers());
}

void WeaponMgr::ClearMsg() {
    Send::UnregisterAll(this, Handlers());
}

// The order matters: UseWeapon reads m_UseWeaponID, and the message goes out last, so its
// receivers find the switch already done. An id of 0 or -3 becomes 1. The id saved and sent is the
// chosen one even when the default weapon had to be taken instead.
void WeaponMgr::SetUseWeaponID(int value) {
    m_UseWeaponID = value < 1 ? 1 : value;
    LocalSave::SetInt(USE_WEAPON, m_UseWeaponID);
    UseWeapon();
    Send::SendMsg(SendType::UseWeaponChange, {m_UseWeaponID});
}

// Stores the flag and leaves the weapon in hand as it is. The factory takes its joystick switch
// from the remote configuration, not from this flag.
void WeaponMgr::SetJoyStick(bool value) {
    m_joyStick = value;
    LocalSave::SetBool(JOY_STICK, value);
}

void WeaponMgr::Update() {
    if (curWeaponInfo_) curWeaponInfo_->Update();
}

void WeaponMgr::UseWeapon() {
    if (curWeaponInfo_) curWeaponInfo_->ClearData();
    // Cleared before the lookup, so after an unknown id no weapon is in hand and touches are
    // dropped.
    curWeaponInfo_ = nullptr;
    const RefWeapon* const* record = refWeaponDic.Find(m_UseWeaponID);
    if (!record) {
        engine::Log::Error("refWeaponDic not contains key: " + std::to_string(m_UseWeaponID));
        return;
    }
    CreateWeapon(**record);
}

void WeaponMgr::CreateWeapon(const RefWeapon& refWeapon) {
    WeaponInfo* weapon = nullptr;
    // The match is by kind and idle state, not by WeaponID.
    for (const auto& info : weaponInfoList)
        if (info->State() == ItemViewState::None && info->CurWeaponType() == refWeapon.WeaponType) {
            weapon = info.get();
            break;
        }
    if (!weapon) {
        // A kind without a template (the pool has logged it) gets no behaviour either.
        engine::GameObject* itemGO =
            ObjectPool::Instance().Get("Weapon", engine::Format("Weapon{0}", refWeapon.WeaponID), false);
        std::unique_ptr<WeaponInfo> made =
            itemGO ? WeaponSimpleFactory::Instance().CreateWeapon(itemGO, refWeapon) : nullptr;
        if (!made) {
            engine::Log::Error("weaponInfo is null " + engine::ToString(refWeapon.WeaponType));
            // Without a behaviour the model would stand in the arena doing nothing.
            if (itemGO) ObjectPool::Instance().Recycle(itemGO, true);
            // This calls CreateWeapon again, which sets curWeaponInfo_ itself; the return keeps
            // the failed weapon from being used below.
            TakeDefaultInstead(refWeapon);
            return;
        }
        // The raw pointer stays valid when the list grows, because only the owning unique_ptr is
        // moved, not the object.
        weapon = made.get();
        weaponInfoList.push_back(std::move(made));
    }
    // Set before SetData, so code reached from there already sees this weapon as the current one.
    curWeaponInfo_ = weapon;
    weapon->SetData();
}

// Ends the recursion with CreateWeapon: if weapon 1005 itself fails, the second call stops at the
// first test, and no weapon is taken out.
void WeaponMgr::TakeDefaultInstead(const RefWeapon& failed) {
    // A player is never left unarmed: the default weapon goes into the hand, the choice stays.
    if (failed.WeaponID == DEFAULT_WEAPON) return;
    const RefWeapon* const* fallback = refWeaponDic.Find(DEFAULT_WEAPON);
    if (!fallback) return;
    engine::Log::Error("weapon {} cannot be made; the default weapon {} is taken instead", failed.WeaponID,
                       DEFAULT_WEAPON);
    CreateWeapon(**fallback);
}

bool WeaponMgr::IsSameShotType(ShotType shotType) const {
    return curWeaponInfo_ && curWeaponInfo_->RefWeapon().ShotType == shotType;
}

int WeaponMgr::GetWeaponID(WeaponType weaponType) const {
    for (const auto& [id, record] : refWeaponDic)
        if (record->WeaponType == weaponType) return record->WeaponID;
    return 0;
}

void WeaponMgr::OnCtrlDown(const MsgArgs& args) {
    if (curWeaponInfo_) curWeaponInfo_->OnCtrlDown(PointerPosition(args));
}

void WeaponMgr::OnCtrlDrag(const MsgArgs& args) {
    if (curWeaponInfo_) curWeaponInfo_->OnCtrlDrag(PointerPosition(args));
}

void WeaponMgr::OnPlayerCtrlUp(const MsgArgs& args) {
    if (curWeaponInfo_) curWeaponInfo_->OnCtrlUp(PointerPosition(args));
}

// Only puts the weapon away; OnLevelCreateComplete takes the chosen one out again once the new
// level stands.
void WeaponMgr::OnRestartGame(const MsgArgs&) {
    if (curWeaponInfo_) curWeaponInfo_->ClearData();
    curWeaponInfo_ = nullptr;
}

void WeaponMgr::OnLevelCreateComplete(const MsgArgs&) {
    UseWeapon();
}

void WeaponMgr::OnChooseWeapon(const MsgArgs& args) {
    SetUseWeaponID(MsgArgOf<SendType::ChooseWeapon, 0>(args));
}

void WeaponMgr::OnRefreshForce(const MsgArgs&) {
    if (!curWeaponInfo_) {
        engine::Log::Error("CurWeaponInfo is null!");
        return;
    }
    curWeaponInfo_->RefreshForce();
}

void WeaponMgr::OnWeaponFollow(const MsgArgs& args) {
    if (!curWeaponInfo_) return;
    curWeaponInfo_->Follow(MsgArgOf<SendType::WeaponFollow, 0>(args), MsgArgOf<SendType::WeaponFollow, 1>(args),
                           MsgArgOf<SendType::WeaponFollow, 2>(args));
}

void WeaponMgr::OnWeaponFollowRelatives(const MsgArgs& args) {
    if (!curWeaponInfo_) return;
    constexpr SendType M = SendType::WeaponFollowRelatives;
    curWeaponInfo_->FollowRelatives(MsgArgOf<M, 0>(args), MsgArgOf<M, 1>(args), MsgArgOf<M, 2>(args),
                                    MsgArgOf<M, 3>(args));
}
