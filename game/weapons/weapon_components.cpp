#include "game/weapons/weapon_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/template.h"
#include "game/weapons/blade_trail.h"
#include "game/weapons/nature_proxy.h"
#include "game/weapons/weapon_info.h"
#include "game/weapons/weapon_knife.h"
#include "game/weapons/weapon_laser.h"

void RegisterWeaponComponents() {
    engine::ComponentRegistry::Register<TriggerProxy>("TriggerProxy");
    engine::ComponentRegistry::Register<NatureProxy>(
        "NatureProxy", [](NatureProxy& n, const nlohmann::json& j, engine::TemplateContext&) {
            n.delayTime = engine::json_read::Float(j, "delayTime", n.delayTime);
        });
    engine::ComponentRegistry::Register<LineProxy>("LineProxy");
    engine::ComponentRegistry::Register<BladeTrail>("BladeTrail");
    engine::ComponentRegistry::Register<LaserProxy>("LaserProxy");
}
