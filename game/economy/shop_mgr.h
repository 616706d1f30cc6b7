// The shop: one entry per shop record, each unlocked for good (stored per entry), locked, or lent
// for a trial that lasts while the player stays on the level where it began. Locked entries open
// with gold, with a rewarded advertisement, or for free once the level reaches the entry's stage.
// The shop also picks the weapons of the new-weapon and trial offers and the gold offers of the
// game-over window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/economy/shop_types.h"
#include "game/platform/sdk_types.h"
#include "game/refdata/ref_shop.h"

class ShopItemInfo {
public:
    static constexpr const char* UNLOCK_KEY = "UnLockShopItemId";
    static constexpr const char* TRY_LEVEL = "TRY_LEVEL";
    static constexpr const char* TRY_BACK_WEAPON = "TRY_BACK_WEAPON";
    static constexpr int ALWAYS_UNLOCKED = 1001;  ///< the entry every player owns

    /// Reads the trial level, then refreshes the state.
    ShopItemInfo(const RefShop& record, int weaponID);

    const RefShop& refShop;
    int WeaponID() const { return weaponID_; }

    /// Under unlock-all every state but InUse reads as CanUse.
    ShopItemState ItemState() const;
    void SetItemState(ShopItemState value) { m_itemState = value; }
    int TryLevel() const { return m_tryLevel; }
    /// Stores and writes the trial key.
    void SetTryLevel(int value);
    /// The weapon that was in hand when the trial began (0: not known).
    int TryBackWeapon() const { return m_tryBackWeapon; }
    /// Lends the weapon for level: both the trial level and the weapon to give back are written.
    void StartTry(int level, int backWeapon);
    /// The trial is over: its level and weapon to give back are cleared (written).
    void EndTry() { StartTry(0, 0); }

    /// Recomputes the state from the unlock flag and the weapon in use.
    void Refresh();
    /// The record's cost, tripled while the remote price switch is on.
    int GetCost() const;
    /// Locked, and affordable (gold entries) or the level reached (the others).
    bool CanUnLock() const;
    /// On trial: the trial level is at least the current level.
    bool IsTry() const;
    /// A tap on the entry: choose it, start its advertisement, buy it or unlock it by level.
    UnLockItemResult TryUnLockItem();
    /// The unlock flag is written (unlocked for good, not on trial).
    bool IsOwned() const;
    /// For good: trial cleared, flag written, UnLockItemSuccess sent.
    void UnLock();
    /// Makes it the weapon in use (through the weapon manager).
    void Choose();

private:
    std::string UnlockKey() const { return UNLOCK_KEY + std::to_string(refShop.ShopId); }
    std::string TryKey() const { return TRY_LEVEL + std::to_string(refShop.ShopId); }
    std::string TryBackKey() const { return TRY_BACK_WEAPON + std::to_string(refShop.ShopId); }

    int weaponID_ = 0;
    ShopItemState m_itemState = ShopItemState::Lock;
    int m_tryLevel = 0;
    int m_tryBackWeapon = 0;
};

class ShopMgr : public Singleton<ShopMgr> {
public:
    static constexpr const char* UNLOCK_ALL_WEAPON = "UNLOCK_ALL_WEAPON";
    static constexpr const char* WEAPON_PRICE = "WEAPON_PRICE";
    static constexpr int TRY_FIRST_WEAPON = 1017;  ///< the trial offered on level 1 when it can be
    static constexpr std::size_t CAN_BUY_COUNT = 3;

    /// One entry per shop record, in table order.
    std::vector<ShopItemInfo> itemInfoList;

    /// Reads both switches, builds the list (the weapon manager's records must be in), registers
    /// the handlers.
    void Init();
    void InitList();
    void Clear() { ClearMsg(); }

    bool IsUnlockAllWeapon() const { return m_isUnlockAllWeapon; }
    /// Stores, writes the key, sends UnlockAllWeaponChange.
    void SetIsUnlockAllWeapon(bool value);
    bool IsWeaponPrice() const { return m_isWeaponPrice; }
    void SetIsWeaponPrice(bool value);

    /// At most three locked gold entries, cheapest first.
    std::vector<ShopItemInfo*> GetCanBuyList();
    /// The first entry whose stage is the current level, whatever its state; 0 when none.
    int GetNewWeaponID() const;
    /// A locked gold entry for the trial offer (1017 on level 1 when it is one); 0 when none.
    int GetTryWeaponID() const;
    /// The first entry selling that weapon, or null.
    ShopItemInfo* FindByWeapon(int weaponID);

    /// The remote-configuration record the prices follow: the host's, unless a check sets its own.
    RemoteData RemoteConfig() const;
    std::optional<RemoteData> remoteOverride;

private:
    using Handler = void (ShopMgr::*)(const MsgArgs&);
    static const Send::HandlerTable<ShopMgr>& Handlers();
    void InitMsg();
    void ClearMsg();
    /// Every entry refreshes, then the views are told.
    void RefreshAll();
    /// Locked gold entries (not advertisement ones), in list order.
    std::vector<const ShopItemInfo*> LockedGoldEntries() const;
    /// Ends every trial whose level the player has left; when the weapon in hand was lent and is
    /// still not the player's, the weapon held before the trial is chosen again.
    void EndTrials();
    /// The weapon to hand back after trial: the one held before it while it is still usable,
    /// else the default weapon.
    int BackWeapon(const ShopItemInfo& trial);

    void OnRestartGame(const MsgArgs& args);
    void OnLevelCreateComplete(const MsgArgs& args);
    void OnTryUseWeapon(const MsgArgs& args);
    void OnUnlockNewWeapon(const MsgArgs& args);
    void OnUseWeaponChange(const MsgArgs& args);
    void OnUnLockWeaponClick(const MsgArgs& args);

    bool m_isUnlockAllWeapon = false;
    bool m_isWeaponPrice = false;
};
