/*
 * Ties the component names used in templates to the C++ types that read them. WindowInfo is filled
 * from a table of keys and members, while UIRootTwoD needs a function, because its canvases are
 * links to other objects that are looked up by path after the component itself is read. The
 * remaining types come from the registration calls of the engine and game modules, all gathered in
 * one entry point.
 */
#include "game/app/game_components.h"

#include <nlohmann/json.hpp>

#include "engine/anim/anim_registry.h"
#include "engine/assets/field_table.h"
#include "engine/audio/audio_registry.h"
#include "engine/physics/physics_registry.h"
#include "engine/render/render_registry.h"
#include "engine/ui/ui_registry.h"
#include "game/battle/battle_components.h"
#include "game/core/game_layers.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_components.h"
#include "game/ui/window_info.h"
#include "game/weapons/weapon_components.h"

namespace {

using json = nlohmann::json;

// The strings are the keys looked up in template data, so spelling and case count, as in
// OpenAnimType beside closeAnimType; a member can be renamed freely, a key cannot.
const engine::FieldTable<WindowInfo> kWindowInfo = {
    {"windowType", &WindowInfo::windowType},
    {"OpenAnimType", &WindowInfo::OpenAnimType_},
    {"closeAnimType", &WindowInfo::closeAnimType},
    {"animTime", &WindowInfo::animTime},
    {"closeOnEmpty", &WindowInfo::closeOnEmpty},
    {"mask", &WindowInfo::mask},
    {"defaultPos", &WindowInfo::defaultPos},
    {"openPos", &WindowInfo::openPos},
    {"group", &WindowInfo::group},
};

void ReadUIRoot(UIRootTwoD& root, const json& j, engine::TemplateContext& ctx) {
    const std::pair<const char*, engine::Ref<engine::Transform>*> slots[] = {{"normalCanvas", &root.normalCanvas},
                                                                             {"modalCanvas", &root.modalCanvas},
                                                                             {"tipCanvas", &root.tipCanvas},
                                                                             {"systemCanvas", &root.systemCanvas}};
    for (const auto& [key, slot] : slots) {
        const std::string path = ctx.Values().String(j, key);
        // An empty path leaves that canvas reference as it was.
        if (path.empty()) continue;
        // The callback runs after this loop, so it copies the pointer to the member; that member
        // lies inside root, which must still exist then.
        ctx.ResolveLater(path, [slot = slot](engine::GameObject* go) {
            if (go) *slot = go->transform();
        });
    }
}

}  // namespace

void RegisterGameComponents() {
    // Both scene builders call this function; the flag turns a repeated call into a no-op.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameLayers();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimAssets();
    engine::RegisterAudioAssets();
    engine::RegisterUiComponents();
    engine::ComponentRegistry::Register<WindowInfo>("WindowInfo", kWindowInfo);
    engine::ComponentRegistry::Register<UIRootTwoD>("UIRootTwoD", ReadUIRoot);
    RegisterWindowComponents();
    RegisterBattleComponents();
    RegisterWeaponComponents();
}
