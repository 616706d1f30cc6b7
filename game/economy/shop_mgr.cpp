/*
 * Runs the weapon shop: which entries are locked, how level, gold or an advertisement unlocks
 * them, and how a weapon is lent for a trial. ShopMgr builds an entry for each RefShop record and
 * turns bus messages into calls on the entries. Ownership and trials live in the store, while the
 * state is a cached value that Refresh recomputes, above all when the weapon in use changes.
 * RefShop's records must be loaded before ShopMgr::Init, which builds the list from them.
 */
#include "game/economy/shop_mgr.h"

#include <algorithm>

#include "engine/base/random.h"
#include "game/core/local_save.h"
#include "game/core/sound_types.h"
#include "game/economy/currency_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/levels/level_mgr.h"
#include "game/platform/hw.h"
#include "game/ui/rewarded_flow.h"
#include "game/weapons/weapon_mgr.h"

// ShopItemInfo

ShopItemInfo::ShopItemInfo(const RefShop& record, int weaponID) : refShop(record), weaponID_(weaponID) {
    // A level of 0 means that no trial is running.
    m_tryLevel = LocalSave::GetInt(TryKey(), 0);
    m_tryBackWeapon = LocalSave::GetInt(TryBackKey(), 0);
    Refresh();
}

ShopItemState ShopItemInfo::ItemState() const {
    // Unlock-all is laid over the cached state here and leaves the stored ownership alone.
    if (ShopMgr::Instance().IsUnlockAllWeapon() && m_itemState != ShopItemState::InUse) return ShopItemState::CanUse;
    return m_itemState;
}

void ShopItemInfo::SetTryLevel(int value) {
    m_tryLevel = value;
    LocalSave::SetInt(TryKey(), value);
}

// Both the level and the weapon to give back are stored, so a trial can still be ended properly
// after the program restarts.
void ShopItemInfo::StartTry(int level, int backWeapon) {
    SetTryLevel(level);
    m_tryBackWeapon = backWeapon;
    LocalSave::SetInt(TryBackKey(), backWeapon);
}

bool ShopItemInfo::IsOwned() const {
    return LocalSave::GetBool(UnlockKey(), false);
}

void ShopItemInfo::Refresh() {
    // Has to precede the IsOwned call below, which reads this flag back from the store.
    if (refShop.ShopId == ALWAYS_UNLOCKED) LocalSave::SetBool(UnlockKey(), true);
    // Resets the state before ItemState is called below, since ItemState returns m_itemState. A
    // leftover InUse would otherwise come straight back, and a weapon already put down would still
    // show as in use.
    m_itemState = IsOwned() ? ShopItemState::CanUse : ShopItemState::Lock;
    // Under unlock-all a locked entry is stored as usable, so it stays usable for this run.
    m_itemState = weaponID_ == WeaponMgr::Instance().UseWeaponID() ? ShopItemState::InUse : ItemState();
}

int ShopItemInfo::GetCost() const {
    // A Cost of 500 becomes 1500 when the remote weaponPrice is not 0.
    return refShop.Cost * (ShopMgr::Instance().RemoteConfig().weaponPrice != 0 ? 3 : 1);
}

bool ShopItemInfo::CanUnLock() const {
    if (ItemState() != ShopItemState::Lock) return false;
    // Gold entries ignore the level, and the others ignore the gold.
    if (refShop.VIP) return CurrencyMgr::Instance().CurrentGold() >= GetCost();
    return LevelMgr::Instance().CurLevel() >= refShop.Stage;
}

bool ShopItemInfo::IsTry() const {
    // A trial given on level 4 holds while the current level is 4 or lower.
    return m_tryLevel >= LevelMgr::Instance().CurLevel();
}

// The first case that fits decides: already usable, on trial, unlocked by advertisement, then gold
// or level. Fail means that this call unlocked nothing itself; a weapon on trial is still chosen.
UnLockItemResult ShopItemInfo::TryUnLockItem() {
    if (ItemState() != ShopItemState::Lock) {
        Choose();
        return UnLockItemResult::Unlocked;
    }
    if (IsTry()) {
        Choose();
        return UnLockItemResult::Fail;
    }
    if (refShop.AD) {
        // The entry outlives every advertisement: the list is built once for the run.
        RewardedFlow::Request(ADType::rewarded_video_unlockWeapon, [this](const std::string&) {
            UnLock();
            Choose();
        });
        // The unlocking is left to the callback, so this result does not tell how the
        // advertisement went.
        return UnLockItemResult::Fail;
    }
    if (!CanUnLock()) return UnLockItemResult::Fail;
    // CanUnLock has just compared the balance with this same price. The check matters because
    // MinusGold does not refuse a sum that is too large but stops at 0.
    if (refShop.VIP) CurrencyMgr::Instance().MinusGold(GetCost());
    UnLock();
    Choose();
    return UnLockItemResult::Success;
}

void ShopItemInfo::UnLock() {
    EndTry();
    LocalSave::SetBool(UnlockKey(), true);
    Send::SendMsg(SendType::UnLockItemSuccess, {m_itemState});
}

void ShopItemInfo::Choose() {
    SettingsMgr::Instance()->PlaySound(SoundType::ClickUse);
    // Only announces the choice. The entry's own state follows when UseWeaponChange arrives and
    // RefreshAll runs.
    Send::SendMsg(SendType::ChooseWeapon, {weaponID_});
}

// ShopMgr

void ShopMgr::Init() {
    m_isUnlockAllWeapon = LocalSave::GetBool(UNLOCK_ALL_WEAPON, false);
    m_isWeaponPrice = LocalSave::GetBool(WEAPON_PRICE, false);
    InitList();
    InitMsg();
}

void ShopMgr::InitList() {
    // Rebuilding the list destroys the old entries, and with them any pointer handed out earlier,
    // such as the one an advertisement's callback holds.
    itemInfoList.clear();
    itemInfoList.reserve(RefShop::cacheMap.size());
    for (const auto& [id, record] : RefShop::cacheMap)
        itemInfoList.emplace_back(*record, WeaponMgr::Instance().GetWeaponID(record->WeaponType));
}

const Send::HandlerTable<ShopMgr>& ShopMgr::Handlers() {
    // One table serves both InitMsg and ClearMsg, so whatever is registered is also unregistered.
    static const Send::HandlerTable<ShopMgr> table = {
        {SendType::RestartGame, &ShopMgr::OnRestartGame},
        {SendType::TryUseWeapon, &ShopMgr::OnTryUseWeapon},
        {SendType::UnlockNewWeapon, &ShopMgr::OnUnlockNewWeapon},
        {SendType::UseWeaponChange, &ShopMgr::OnUseWeaponChange},
        {SendType::UnLockWeaponClick, &ShopMgr::OnUnLockWeaponClick},
        {SendType::LevelCreateComplete, &ShopMgr::OnLevelCreateComplete},
    };
    return table;
}

void ShopMgr::InitMsg() {
    Send::RegisterAll(this, Handlers());
}

void ShopMgr::ClearMsg() {
    Send::UnregisterAll(this, Handlers());
}

void ShopMgr::SetIsUnlockAllWeapon(bool value) {
    m_isUnlockAllWeapon = value;
    LocalSave::SetBool(UNLOCK_ALL_WEAPON, value);
    Send::SendMsg(SendType::UnlockAllWeaponChange);
}

void ShopMgr::SetIsWeaponPrice(bool value) {
    m_isWeaponPrice = value;
    LocalSave::SetBool(WEAPON_PRICE, value);
}

RemoteData ShopMgr::RemoteConfig() const {
    // An override replaces the remote data as a whole, not field by field.
    return remoteOverride ? *remoteOverride : HW::Instance()->GetRemoteData();
}

std::vector<const ShopItemInfo*> ShopMgr::LockedGoldEntries() const {
    // Under unlock-all no entry reports Lock, so the list is empty; GetCanBuyList then offers
    // nothing and GetTryWeaponID gives 0.
    std::vector<const ShopItemInfo*> out;
    for (const ShopItemInfo& item : itemInfoList)
        if (item.ItemState() == ShopItemState::Lock && item.refShop.VIP && !item.refShop.AD) out.push_back(&item);
    return out;
}

std::vector<ShopItemInfo*> ShopMgr::GetCanBuyList() {
    std::vector<ShopItemInfo*> list;
    // The cast only removes the const that LockedGoldEntries added; the entries belong to this
    // non-const object.
    for (const ShopItemInfo* item : LockedGoldEntries()) list.push_back(const_cast<ShopItemInfo*>(item));
    // Entries of equal cost keep their list order. Sorting by the plain Cost is enough, because
    // GetCost applies the same factor to every entry. The cut comes afterwards, so the cheapest
    // remain.
    std::stable_sort(list.begin(), list.end(),
                     [](const ShopItemInfo* a, const ShopItemInfo* b) { return a->refShop.Cost < b->refShop.Cost; });
    if (list.size() > CAN_BUY_COUNT) list.resize(CAN_BUY_COUNT);
    return list;
}

int ShopMgr::GetNewWeaponID() const {
    const int level = LevelMgr::Instance().CurLevel();
    // The first entry whose Stage equals the level wins; 0 means that the level brings no weapon.
    for (const ShopItemInfo& item : itemInfoList)
        if (item.refShop.Stage == level) return item.WeaponID();
    return 0;
}

int ShopMgr::GetTryWeaponID() const {
    const std::vector<const ShopItemInfo*> candidates = LockedGoldEntries();
    if (candidates.empty()) return 0;
    // Level 1 prefers one fixed weapon, but only while it is among the candidates; otherwise the
    // random draw below applies.
    if (LevelMgr::Instance().CurLevel() == 1)
        for (const ShopItemInfo* item : candidates)
            if (item->WeaponID() == TRY_FIRST_WEAPON) return TRY_FIRST_WEAPON;
    // The upper bound is left out of the draw, so three candidates give the indices 0 to 2.
    return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))]->WeaponID();
}

ShopItemInfo* ShopMgr::FindByWeapon(int weaponID) {
    for (ShopItemInfo& item : itemInfoList)
        if (item.WeaponID() == weaponID) return &item;
    return nullptr;
}

void ShopMgr::RefreshAll() {
    // The entries come first, so that a view answering the message reads the new states.
    for (ShopItemInfo& item : itemInfoList) item.Refresh();
    Send::SendMsg(SendType::RefreshWeaponView);
}

int ShopMgr::BackWeapon(const ShopItemInfo& trial) {
    // A trial stored before the weapon to give back was kept has none: the default weapon then.
    if (trial.TryBackWeapon() == 0) return WeaponMgr::DEFAULT_WEAPON;
    const ShopItemInfo* back = FindByWeapon(trial.TryBackWeapon());
    // The weapon noted at the start may be locked by now, and the trial's own weapon cannot
    // replace itself; both cases fall to the default.
    if (back && back != &trial && back->ItemState() != ShopItemState::Lock) return back->WeaponID();
    return WeaponMgr::DEFAULT_WEAPON;
}

void ShopMgr::EndTrials() {
    const int level = LevelMgr::Instance().CurLevel();
    const int inHand = WeaponMgr::Instance().UseWeaponID();
    int giveBack = 0;
    for (ShopItemInfo& item : itemInfoList) {
        // A trial lasts the level it was given for, whichever way the player leaves it.
        if (item.TryLevel() == 0 || item.TryLevel() == level) continue;
        // Only the weapon in hand needs replacing, and not when the player owns it or unlock-all
        // is on.
        if (item.WeaponID() == inHand && !item.IsOwned() && !m_isUnlockAllWeapon) giveBack = BackWeapon(item);
        item.EndTry();
    }
    // Sent after the loop, when every expired trial has ended, so that handlers do not meet a
    // half-finished pass.
    if (giveBack != 0) Send::SendMsg(SendType::ChooseWeapon, {giveBack});
}

void ShopMgr::OnRestartGame(const MsgArgs&) {
    EndTrials();
}

void ShopMgr::OnLevelCreateComplete(const MsgArgs& args) {
    // The program may have been left after the trial's level was won and before the restart.
    if (MsgArgOf<SendType::LevelCreateComplete, 3>(args)) EndTrials();
}

void ShopMgr::OnTryUseWeapon(const MsgArgs& args) {
    ShopItemInfo* item = FindByWeapon(MsgArgOf<SendType::TryUseWeapon, 0>(args));
    if (!item) return;
    // What goes back into the player's hand afterwards: the weapon held now, or, when that is
    // itself lent, the one held before its trial.
    int back = WeaponMgr::Instance().UseWeaponID();
    // Holding weapon 1, then lent 2 and after that 3, the player gets 1 back, not the borrowed 2.
    if (const ShopItemInfo* held = FindByWeapon(back); held && held->TryLevel() != 0 && held->TryBackWeapon() != 0)
        back = held->TryBackWeapon();
    item->StartTry(LevelMgr::Instance().CurLevel(), back);
    item->Choose();
}

void ShopMgr::OnUnlockNewWeapon(const MsgArgs& args) {
    // Neither gold nor level is checked here: the message alone grants the weapon. One without a
    // shop entry is ignored.
    if (ShopItemInfo* item = FindByWeapon(MsgArgOf<SendType::UnlockNewWeapon, 0>(args))) {
        item->UnLock();
        item->Choose();
    }
}

void ShopMgr::OnUseWeaponChange(const MsgArgs&) {
    // The weapon put down and the one taken up both change state, so the whole list is recomputed.
    RefreshAll();
}

void ShopMgr::OnUnLockWeaponClick(const MsgArgs&) {
    // Each click flips the switch. It has to be set before RefreshAll, since the entries read it
    // while refreshing. Ownership is not written, so switching off locks unowned entries again,
    // except the weapon in use.
    SetIsUnlockAllWeapon(!m_isUnlockAllWeapon);
    RefreshAll();
}
