/*
 * Ties component names to their classes in the engine's registry, and gives the stream's proxy a
 * field table so that its delayTime can be set by name.
 */
#include "game/weapons/weapon_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/field_table.h"
#include "game/weapons/blade_trail.h"
#include "game/weapons/nature_proxy.h"
#include "game/weapons/weapon_info.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_laser.h"

void RegisterWeaponComponents() {
    engine::ComponentRegistry::Register<TriggerProxy>("TriggerProxy");
    // Only delayTime is listed; the proxy's references and psList are not reached through this
    // table.
    static const engine::FieldTable<NatureProxy> kNatureProxy = {
        {"delayTime", &NatureProxy::delayTime},
    };
    engine::ComponentRegistry::Register<NatureProxy>("NatureProxy", kNatureProxy);
    engine::ComponentRegistry::Register<LineProxy>("LineProxy");
    engine::ComponentRegistry::Register<BladeTrail>("BladeTrail");
    engine::ComponentRegistry::Register<LaserProxy>("LaserProxy");
}
