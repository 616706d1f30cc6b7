// Picks the behaviour class of a weapon by its kind and the two remote-configuration switches
// (joystick, hold-and-release), and makes it for the weapon's scene object.
#pragma once

#include <memory>

#include "game/core/singleton.h"
#include "game/refdata/ref_weapon.h"
#include "game/weapons/weapon_info.h"

class WeaponSimpleFactory : public Singleton<WeaponSimpleFactory> {
public:
    /// The behaviour for itemGO, or null for a kind (and switch setting) without a class.
    std::unique_ptr<WeaponInfo> CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon);
    /// The same choice with the switches given (joystick decides before hold-and-release).
    static std::unique_ptr<WeaponInfo> CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon,
                                                    bool joyStick, bool holdRelease);
    /// Whether CreateWeapon makes a behaviour for this kind under the switches.
    static bool CanCreate(WeaponType weaponType, bool joyStick, bool holdRelease);
    /// The same with the switches as the remote configuration sets them now.
    bool CanCreate(WeaponType weaponType);
};
