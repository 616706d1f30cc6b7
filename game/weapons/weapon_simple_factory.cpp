#include "game/weapons/weapon_simple_factory.h"

#include "game/platform/hw.h"
#include "game/weapons/weapon_bow.h"
#include "game/weapons/weapon_gun.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_laser.h"
#include "game/weapons/weapon_thrown.h"

namespace {

using Maker = std::unique_ptr<WeaponInfo> (*)(engine::GameObject*, const RefWeapon&);

template <typename T>
std::unique_ptr<WeaponInfo> Make(engine::GameObject* itemGO, const RefWeapon& refWeapon) {
    return std::make_unique<T>(itemGO, refWeapon);
}

// The classes of one kind. A kind without a variant of a scheme plays that scheme with its
// plain class; a variant that exists for the kind but has no class yet makes nothing.
struct KindClasses {
    Maker plain = nullptr;
    bool hasJoyStick = false;
    Maker joyStick = nullptr;
    bool hasHoldRelease = false;
    Maker holdRelease = nullptr;
};

// The joystick variants (every gun, the laser, the sniper, the spear and the bows) and the
// hold-and-release variants (sniper, spear, thrown weapons, grenade, bow) come with the control
// schemes; until then those settings make nothing for their kinds.
const KindClasses* ClassesOf(WeaponType weaponType) {
    static constexpr bool J = true, H = true, n = false;
    static const KindClasses kinds[] = {
        /* Gun_AK47 */ {&Make<WeaponGunInfo>, J},
        /* Other_SmallKnife */ {&Make<WeaponKnifeInfo>, n},
        /* Gun_Laser */ {&Make<WeaponLaserInfo>, J},
        /* Gun_RPG */ {&Make<WeaponRPGInfo>, J},
        /* Gun_Sniper */ {&Make<WeaponSniperInfo>, J, nullptr, H},
        /* Gun_Rift */ {&Make<WeaponRiftInfo>, J},
        /* Gun_Double */ {&Make<WeaponDoubleGunInfo>, J},
        /* Gun_Nerf */ {&Make<WeaponNerfInfo>, J},
        /* Gun_GrenadeGun */ {&Make<WeaponGrenadeGunInfo>, J},
        /* Gun_Fire */ {&Make<WeaponFireInfo>, J},
        /* Gun_Water */ {&Make<WeaponWaterInfo>, J},
        /* Other_Spear */ {&Make<WeaponSpearInfo>, J, nullptr, H},
        /* Other_Stick */ {&Make<WeaponStickInfo>, n},
        /* Other_FlySword */ {&Make<WeaponFlySwordInfo>, n, nullptr, H},
        /* Other_FlyAxe */ {&Make<WeaponFlyAxeInfo>, n, nullptr, H},
        /* Other_FlyDarts */ {&Make<WeaponFlyDartsInfo>, n, nullptr, H},
        /* Other_Grenade */ {&Make<WeaponGrenadeInfo>, n, nullptr, H},
        /* Other_Axe */ {&Make<WeaponAxeInfo>, n},
        /* Other_Archer */ {&Make<WeaponArcherInfo>, J, nullptr, H},
        /* Other_Crossbow */ {&Make<WeaponCrossbowInfo>, J},
    };
    const auto index = static_cast<std::size_t>(weaponType);
    return index < std::size(kinds) ? &kinds[index] : nullptr;
}

// The class to make: joystick decides first, then hold-and-release. Null when there is none.
Maker Choose(WeaponType weaponType, bool joyStick, bool holdRelease) {
    const KindClasses* kind = ClassesOf(weaponType);
    if (!kind) return nullptr;
    if (joyStick && kind->hasJoyStick) return kind->joyStick;
    if (holdRelease && kind->hasHoldRelease) return kind->holdRelease;
    return kind->plain;
}

}  // namespace

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon) {
    const RemoteData remote = HW::Instance()->GetRemoteData();
    return CreateWeapon(itemGO, refWeapon, remote.joyStick != 0, remote.holdRelease != 0);
}

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon,
                                                              bool joyStick, bool holdRelease) {
    const Maker make = Choose(refWeapon.WeaponType, joyStick, holdRelease);
    return make ? make(itemGO, refWeapon) : nullptr;
}

bool WeaponSimpleFactory::CanCreate(WeaponType weaponType, bool joyStick, bool holdRelease) {
    return Choose(weaponType, joyStick, holdRelease) != nullptr;
}

bool WeaponSimpleFactory::CanCreate(WeaponType weaponType) {
    const RemoteData remote = HW::Instance()->GetRemoteData();
    return CanCreate(weaponType, remote.joyStick != 0, remote.holdRelease != 0);
}
