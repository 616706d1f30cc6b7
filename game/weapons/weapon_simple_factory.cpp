#include "game/weapons/weapon_simple_factory.h"

#include "game/platform/hw.h"
#include "game/weapons/weapon_gun.h"
#include "game/weapons/weapon_knife.h"

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon) {
    const RemoteData remote = HW::Instance()->GetRemoteData();
    return CreateWeapon(itemGO, refWeapon, remote.joyStick != 0, remote.holdRelease != 0);
}

std::unique_ptr<WeaponInfo> WeaponSimpleFactory::CreateWeapon(engine::GameObject* itemGO, const RefWeapon& refWeapon,
                                                              bool joyStick, [[maybe_unused]] bool holdRelease) {
    // The joystick variants (every gun, the laser, the sniper, the spear and the bows), the
    // hold-and-release variants (sniper, spear, thrown weapons, grenade, bow) and the laser,
    // sniper, thrown, grenade and bow families have no class yet: those kinds make nothing.
    switch (refWeapon.WeaponType) {
        case WeaponType::Other_SmallKnife:
            return std::make_unique<WeaponKnifeInfo>(itemGO, refWeapon);
        case WeaponType::Other_Stick:
            return std::make_unique<WeaponStickInfo>(itemGO, refWeapon);
        case WeaponType::Other_Axe:
            return std::make_unique<WeaponAxeInfo>(itemGO, refWeapon);
        default:
            break;
    }
    if (joyStick) return nullptr;
    switch (refWeapon.WeaponType) {
        case WeaponType::Gun_AK47:
            return std::make_unique<WeaponGunInfo>(itemGO, refWeapon);
        case WeaponType::Gun_RPG:
            return std::make_unique<WeaponRPGInfo>(itemGO, refWeapon);
        case WeaponType::Gun_Rift:
            return std::make_unique<WeaponRiftInfo>(itemGO, refWeapon);
        case WeaponType::Gun_Double:
            return std::make_unique<WeaponDoubleGunInfo>(itemGO, refWeapon);
        case WeaponType::Gun_Nerf:
            return std::make_unique<WeaponNerfInfo>(itemGO, refWeapon);
        case WeaponType::Gun_GrenadeGun:
            return std::make_unique<WeaponGrenadeGunInfo>(itemGO, refWeapon);
        case WeaponType::Gun_Fire:
            return std::make_unique<WeaponFireInfo>(itemGO, refWeapon);
        case WeaponType::Gun_Water:
            return std::make_unique<WeaponWaterInfo>(itemGO, refWeapon);
        default:
            return nullptr;
    }
}
