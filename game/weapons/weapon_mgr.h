// The weapon the player holds in battle. Remembers the chosen weapon id across restarts, takes
// the chosen weapon out when a level has been built (creating its behaviour through the factory,
// or reusing an idle one of the same kind), forwards touches and aiming to it, and ticks it each
// battle frame. Weapon objects are never destroyed: a weapon put away waits hidden in the list.
#pragma once

#include <memory>
#include <vector>

#include "game/core/send.h"
#include "game/core/singleton.h"
#include "game/refdata/ordered_map.h"
#include "game/refdata/ref_weapon.h"
#include "game/weapons/weapon_info.h"

class WeaponMgr : public Singleton<WeaponMgr> {
public:
    static constexpr int DEFAULT_WEAPON = 1005;
    static constexpr const char* USE_WEAPON = "USE_WEAPON";
    static constexpr const char* JOY_STICK = "JOY_STICK";

    /// Every weapon object made so far, in creation order; never shrinks.
    std::vector<std::unique_ptr<WeaponInfo>> weaponInfoList;
    /// Every weapon record by WeaponID, in table order.
    OrderedMap<int, const RefWeapon*> refWeaponDic;
    /// Attacks made since start-up (shots, streams started, strokes swept), for the report.
    int shots = 0;

    WeaponInfo* CurWeaponInfo() const { return curWeaponInfo_; }
    void SetCurWeaponInfo(WeaponInfo* value) { curWeaponInfo_ = value; }
    int UseWeaponID() const { return m_UseWeaponID; }
    /// Below 1 stored as 1; writes USE_WEAPON, takes the weapon out, sends UseWeaponChange.
    void SetUseWeaponID(int value);
    bool JoyStick() const { return m_joyStick; }
    void SetJoyStick(bool value);

    /// Reads the chosen weapon and the joystick flag, copies the weapon records, registers the
    /// handlers. The weapon table must be loaded before.
    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }

    /// Ticks the weapon in use (the frame loop calls it only while the battle runs).
    void Update();
    /// Puts the weapon in use away and takes out the chosen one.
    void UseWeapon();
    /// Reuses the first idle weapon of the record's kind, or makes one; then takes it into use.
    void CreateWeapon(const RefWeapon& refWeapon);
    /// Whether a weapon is in use and its record has this shot type.
    bool IsSameShotType(ShotType shotType) const;
    /// WeaponID of the first record (table order) of that kind; 0 when none has it.
    int GetWeaponID(WeaponType weaponType) const;
    /// The weapons the shop sells or offers (and the default one) that cannot be made — no
    /// record, no class or no template — each logged as an error. Empty when all can be.
    std::vector<int> CheckArsenal();
    /// Whether the weapon with this id has a record, a class and a template.
    bool CanMake(int weaponId);

    void OnCtrlDown(const MsgArgs& args);
    void OnCtrlDrag(const MsgArgs& args);
    void OnRestartGame(const MsgArgs& args);
    void OnWeaponFollow(const MsgArgs& args);
    void OnPlayerCtrlUp(const MsgArgs& args);
    void OnChooseWeapon(const MsgArgs& args);
    void OnRefreshForce(const MsgArgs& args);
    void OnLevelCreateComplete(const MsgArgs& args);
    void OnWeaponFollowRelatives(const MsgArgs& args);

private:
    static const Send::HandlerTable<WeaponMgr>& Handlers();
    /// After a weapon could not be made: the default one in its place, with an error line.
    void TakeDefaultInstead(const RefWeapon& failed);

    WeaponInfo* curWeaponInfo_ = nullptr;
    int m_UseWeaponID = DEFAULT_WEAPON;
    bool m_joyStick = false;
};
