/*
 * Maps a weapon kind and two switches to a function that constructs the matching behaviour class.
 * Creating and asking both go through Choose, so CanCreate answers true exactly when CreateWeapon
 * would find a class. The overloads without switches read them from the remote configuration on
 * each call and hand over to the static ones.
 */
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

// Gives every class the same function signature, so that its address fits a Maker slot in the
// table.
template <typename T>
std::unique_ptr<WeaponInfo> Make(engine::GameObject* itemGO, const RefWeapon& refWeapon) {
    return std::make_unique<T>(itemGO, refWeapon);
}

// The classes of one kind. A kind without a variant of a scheme (no maker) plays that scheme
// with its plain class.
struct KindClasses {
    // The null defaults let a row stop early: the row with just WeaponKnifeInfo leaves joyStick
    // and holdRelease empty.
    Maker plain = nullptr;
    Maker joyStick = nullptr;
    Maker holdRelease = nullptr;
};

// A kind's classes for the plain, the joystick and the hold-and-release schemes.
const KindClasses* ClassesOf(WeaponType weaponType) {
    // A row is found by its position, which must equal the numeric value of its WeaponType; the
    // kind names are only comments, and a row inserted or moved shifts the kinds after it. A kind
    // with a hold-and-release class but no joystick class needs the nullptr in the middle, or its
    // third class would land in the joystick slot.
    static const KindClasses kinds[] = {
        /* Gun_AK47 */ {&Make<WeaponGunInfo>, &Make<WeaponGunJSInfo>},
        /* Other_SmallKnife */ {&Make<WeaponKnifeInfo>},
        /* Gun_Laser */ {&Make<WeaponLaserInfo>, &Make<WeaponLaserJSInfo>},
        /* Gun_RPG */ {&Make<WeaponRPGInfo>, &Make<WeaponRPGJSInfo>},
        /* Gun_Sniper */ {&Make<WeaponSniperInfo>, &Make<WeaponSniperJSInfo>, &Make<WeaponSniperABInfo>},
        /* Gun_Rift */ {&Make<WeaponRiftInfo>, &Make<WeaponRiftJSInfo>},
        /* Gun_Double */ {&Make<WeaponDoubleGunInfo>, &Make<WeaponDoubleGunJSInfo>},
        /* Gun_Nerf */ {&Make<WeaponNerfInfo>, &Make<WeaponNerfJSInfo>},
        /* Gun_GrenadeGun */ {&Make<WeaponGrenadeGunInfo>, &Make<WeaponGrenadeGunJSInfo>},
        /* Gun_Fire */ {&Make<WeaponFireInfo>, &Make<WeaponFireJSInfo>},
        /* Gun_Water */ {&Make<WeaponWaterInfo>, &Make<WeaponWaterJSInfo>},
        /* Other_Spear */ {&Make<WeaponSpearInfo>, &Make<WeaponSpearJSInfo>, &Make<WeaponSpearABInfo>},
        /* Other_Stick */ {&Make<WeaponStickInfo>},
        /* Other_FlySword */ {&Make<WeaponFlySwordInfo>, nullptr, &Make<WeaponFlySwordABInfo>},
        /* Other_FlyAxe */ {&Make<WeaponFlyAxeInfo>, nullptr, &Make<WeaponFlyAxeABInfo>},
        /* Other_FlyDarts */ {&Make<WeaponFlyDartsInfo>, nullptr, &Make<WeaponFlyDartsABInfo>},
        /* Other_Grenade */ {&Make<WeaponGrenadeInfo>, nullptr, &Make<WeaponGrenadeABInfo>},
        /* Other_Axe */ {&Make<WeaponAxeInfo>},
        /* Other_Archer */ {&Make<WeaponArcherInfo>, &Make<WeaponArcherJSInfo>, &Make<WeaponArcherABInfo>},
        /* Other_Crossbow */ {&Make<WeaponCrossbowInfo>, &Make<WeaponCrossbowJSInfo>},
    };
    // The 20 rows answer to the values 0 to 19. A negative value turns into a huge unsigned one,
    // so this single test rejects values on both sides.
    const auto index = static_cast<std::size_t>(weaponType);
    return index < std::size(kinds) ? &kinds[index] : nullptr;
}

// The class to make: joystick decides first, then hold-and-release. Null when there is none.
Maker Choose(WeaponType weaponType, bool joyStick, bool holdRelease) {
    const KindClasses* kind = ClassesOf(weaponType);
    if (!kind) return nullptr;
    // With both switches on, Gun_Sniper gets WeaponSniperJSInfo, Other_FlySword has no joystick
    // class and gets WeaponFlySwordABInfo, and Other_SmallKnife falls through to its plain class.
    if (joyStick && kind->joyStick) return kind->joyStick;
    if (holdRelease && kind->holdRelease) return kind->holdRelease;
    return kind->plain;
}

}  // namespace

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon) {
    // Any nonzero setting counts as on. The switches count only at the moment of making: WeaponMgr
    // reuses an existing behaviour without asking again, so a later change reaches only weapons
    // made after it.
    const RemoteData remote = HW::Instance()->GetRemoteData();
    return CreateWeapon(itemGO, refWeapon, remote.joyStick != 0, remote.holdRelease != 0);
}

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon,
                                                              bool joyStick, bool holdRelease) {
    const Maker make = Choose(refWeapon.WeaponType, joyStick, holdRelease);
    // itemGO is passed on untested and must not be null; the thrown weapons, for one, search its
    // children in their constructors. WeaponMgr checks it before calling.
    return make ? make(itemGO, refWeapon) : nullptr;
}

bool WeaponSimpleFactory::CanCreate(WeaponType weaponType, bool joyStick, bool holdRelease) {
    return Choose(weaponType, joyStick, holdRelease) != nullptr;
}

bool WeaponSimpleFactory::CanCreate(WeaponType weaponType) {
    const RemoteData remote = HW::Instance()->GetRemoteData();
    return CanCreate(weaponType, remote.joyStick != 0, remote.holdRelease != 0);
}
