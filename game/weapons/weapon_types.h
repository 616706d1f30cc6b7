// The weapon kinds, the ways the player controls drive a weapon, and the in-use state of pooled
// weapon and projectile objects. Table cells name members, so each enum carries a name table.
#pragma once

#include "engine/base/enum_names.h"

/// The twenty weapon kinds; the value is what the weapon and shop tables store.
enum class WeaponType {
    Gun_AK47 = 0,
    Other_SmallKnife = 1,
    Gun_Laser = 2,
    Gun_RPG = 3,
    Gun_Sniper = 4,
    Gun_Rift = 5,
    Gun_Double = 6,
    Gun_Nerf = 7,
    Gun_GrenadeGun = 8,
    Gun_Fire = 9,
    Gun_Water = 10,
    Other_Spear = 11,
    Other_Stick = 12,
    Other_FlySword = 13,
    Other_FlyAxe = 14,
    Other_FlyDarts = 15,
    Other_Grenade = 16,
    Other_Axe = 17,
    Other_Archer = 18,
    Other_Crossbow = 19,
};

ENGINE_ENUM_NAMES(WeaponType, {WeaponType::Gun_AK47, "Gun_AK47"}, {WeaponType::Other_SmallKnife, "Other_SmallKnife"},
                  {WeaponType::Gun_Laser, "Gun_Laser"}, {WeaponType::Gun_RPG, "Gun_RPG"},
                  {WeaponType::Gun_Sniper, "Gun_Sniper"}, {WeaponType::Gun_Rift, "Gun_Rift"},
                  {WeaponType::Gun_Double, "Gun_Double"}, {WeaponType::Gun_Nerf, "Gun_Nerf"},
                  {WeaponType::Gun_GrenadeGun, "Gun_GrenadeGun"}, {WeaponType::Gun_Fire, "Gun_Fire"},
                  {WeaponType::Gun_Water, "Gun_Water"}, {WeaponType::Other_Spear, "Other_Spear"},
                  {WeaponType::Other_Stick, "Other_Stick"}, {WeaponType::Other_FlySword, "Other_FlySword"},
                  {WeaponType::Other_FlyAxe, "Other_FlyAxe"}, {WeaponType::Other_FlyDarts, "Other_FlyDarts"},
                  {WeaponType::Other_Grenade, "Other_Grenade"}, {WeaponType::Other_Axe, "Other_Axe"},
                  {WeaponType::Other_Archer, "Other_Archer"}, {WeaponType::Other_Crossbow, "Other_Crossbow"});

/// The kinds whose hits explode (the rocket, the grenade launcher's shell, the hand grenade):
/// their blasts shake the camera.
constexpr bool IsExplosive(WeaponType type) {
    return type == WeaponType::Gun_RPG || type == WeaponType::Gun_GrenadeGun || type == WeaponType::Other_Grenade;
}

/// How the player controls drive a weapon.
enum class ShotType {
    Line = 0,    ///< a drawn cutting line, handed over on release
    Laser = 1,   ///< a ray from the touch point on press and every drag
    Follow = 2,  ///< the weapon reads press, drag and release itself
};

ENGINE_ENUM_NAMES(ShotType, {ShotType::Line, "Line"}, {ShotType::Laser, "Laser"}, {ShotType::Follow, "Follow"});

/// The gesture a weapon is played with, as the battle's first-use hint shows it; the value is
/// the id of the hint's store key.
enum class ControlKind {
    Cut = 0,          ///< draw a line across the doll (the blades)
    Hold = 1,         ///< press where to fire and keep the finger down
    DragRelease = 2,  ///< press, drag to aim, lift to fire or throw
    Steer = 3,        ///< drag anywhere to turn the weapon like a joystick
};

ENGINE_ENUM_NAMES(ControlKind, {ControlKind::Cut, "Cut"}, {ControlKind::Hold, "Hold"},
                  {ControlKind::DragRelease, "DragRelease"}, {ControlKind::Steer, "Steer"});

/// Whether a pooled weapon or projectile object is free for reuse.
enum class ItemViewState {
    None = 0,  ///< idle
    Use = 1,   ///< in use
};

ENGINE_ENUM_NAMES(ItemViewState, {ItemViewState::None, "None"}, {ItemViewState::Use, "Use"});
