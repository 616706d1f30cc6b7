// One weapon record of the table refdata/weapon: what the weapon fires, how often, and which
// effects and sound it uses. Records are loaded once at start-up into cacheMap by WeaponID.
#pragma once

#include <string>

#include "game/refdata/ref_base.h"
#include "game/weapons/weapon_types.h"

class RefWeapon : public RefBase {
public:
    /// Every weapon record by WeaponID, in table order.
    static inline RefCache<int, RefWeapon> cacheMap;

    int WeaponID = 0;
    ::WeaponType WeaponType = ::WeaponType::Gun_AK47;
    int BulletID = 0;  ///< projectile template "Bullet{0}"; 0: an ordinary shot makes no projectile
    ::ShotType ShotType = ::ShotType::Line;
    float ShotTime = 0;      ///< seconds between shots while the control is held
    int PaticleID = 0;       ///< muzzle effect "Effect_Fire{0}"; 0: none
    int HitEffect = 0;       ///< impact effect "Effect_Hit{0}"; 0: none
    float BulletRadius = 0;  ///< world units searched for body parts around a strike
    int Sound = 0;           ///< firing sound "Sound{0}"

    std::string GetFirstKeyName() const override { return "WeaponID"; }
    void LoadByLine(const TableRow& row, int rowLine) override;

    /// The record with that id, or null after the error "error RefWeapon key:<id>".
    static RefWeapon* GetRef(int id);
};
