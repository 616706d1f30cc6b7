#include "game/weapons/weapon_simple_factory.h"

#include "game/platform/hw.h"
#include "game/weapons/weapon_bow.h"
#include "game/weapons/weapon_gun.h"
#include "game/weapons/weapon_hold_release.h"
#include "game/weapons/weapon_joystick.h"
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
// plain class.
struct KindClasses {
    Maker plain = nullptr;
    bool hasJoyStick = false;
    Maker joyStick = nullptr;
    bool hasHoldRelease = false;
    Maker holdRelease = nullptr;
};

// A kind's classes for the plain, the joystick and the hold-and-release schemes.
const KindClasses* ClassesOf(WeaponType weaponType) {
    static constexpr bool J = true, H = true, n = false;
    static const KindClasses kinds[] = {
        /* Gun_AK47 */ {&Make<WeaponGunInfo>, J, &Make<WeaponGunJSInfo>},
        /* Other_SmallKnife */ {&Make<WeaponKnifeInfo>, n},
        /* Gun_Laser */ {&Make<WeaponLaserInfo>, J, &Make<WeaponLaserJSInfo>},
        /* Gun_RPG */ {&Make<WeaponRPGInfo>, J, &Make<WeaponRPGJSInfo>},
        /* Gun_Sniper */ {&Make<WeaponSniperInfo>, J, &Make<WeaponSniperJSInfo>, H, &Make<WeaponSniperABInfo>},
        /* Gun_Rift */ {&Make<WeaponRiftInfo>, J, &Make<WeaponRiftJSInfo>},
        /* Gun_Double */ {&Make<WeaponDoubleGunInfo>, J, &Make<WeaponDoubleGunJSInfo>},
        /* Gun_Nerf */ {&Make<WeaponNerfInfo>, J, &Make<WeaponNerfJSInfo>},
        /* Gun_GrenadeGun */ {&Make<WeaponGrenadeGunInfo>, J, &Make<WeaponGrenadeGunJSInfo>},
        /* Gun_Fire */ {&Make<WeaponFireInfo>, J, &Make<WeaponFireJSInfo>},
        /* Gun_Water */ {&Make<WeaponWaterInfo>, J, &Make<WeaponWaterJSInfo>},
        /* Other_Spear */ {&Make<WeaponSpearInfo>, J, &Make<WeaponSpearJSInfo>, H, &Make<WeaponSpearABInfo>},
        /* Other_Stick */ {&Make<WeaponStickInfo>, n},
        /* Other_FlySword */ {&Make<WeaponFlySwordInfo>, n, nullptr, H, &Make<WeaponFlySwordABInfo>},
        /* Other_FlyAxe */ {&Make<WeaponFlyAxeInfo>, n, nullptr, H, &Make<WeaponFlyAxeABInfo>},
        /* Other_FlyDarts */ {&Make<WeaponFlyDartsInfo>, n, nullptr, H, &Make<WeaponFlyDartsABInfo>},
        /* Other_Grenade */ {&Make<WeaponGrenadeInfo>, n, nullptr, H, &Make<WeaponGrenadeABInfo>},
        /* Other_Axe */ {&Make<WeaponAxeInfo>, n},
        /* Other_Archer */ {&Make<WeaponArcherInfo>, J, &Make<WeaponArcherJSInfo>, H, &Make<WeaponArcherABInfo>},
        /* Other_Crossbow */ {&Make<WeaponCrossbowInfo>, J, &Make<WeaponCrossbowJSInfo>},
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
