#include "game/app/game_components.h"

#include <nlohmann/json.hpp>

#include "engine/anim/anim_registry.h"
#include "engine/assets/template.h"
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

template <typename E>
E ReadEnum(const json& j, const char* key, E fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_number_integer()) return static_cast<E>(it->get<int>());
    if (it->is_string()) return engine::Parse<E>(it->get<std::string>()).value_or(fallback);
    return fallback;
}

void ReadWindowInfo(WindowInfo& w, const json& j, engine::TemplateContext&) {
    using namespace engine::json_read;
    w.windowType = ReadEnum(j, "windowType", w.windowType);
    w.OpenAnimType_ = ReadEnum(j, "OpenAnimType", w.OpenAnimType_);
    w.closeAnimType = ReadEnum(j, "closeAnimType", w.closeAnimType);
    w.animTime = Float(j, "animTime", w.animTime);
    w.closeOnEmpty = Bool(j, "closeOnEmpty", w.closeOnEmpty);
    w.mask = Bool(j, "mask", w.mask);
    w.defaultPos = Vec3(j, "defaultPos", w.defaultPos);
    w.openPos = Vec3(j, "openPos", w.openPos);
    w.group = Int(j, "group", w.group);
}

void ReadUIRoot(UIRootTwoD& root, const json& j, engine::TemplateContext& ctx) {
    const std::pair<const char*, engine::Ref<engine::Transform>*> slots[] = {
        {"normalCanvas", &root.normalCanvas}, {"modalCanvas", &root.modalCanvas},
        {"tipCanvas", &root.tipCanvas}, {"systemCanvas", &root.systemCanvas}};
    for (const auto& [key, slot] : slots) {
        const std::string path = engine::json_read::String(j, key);
        if (path.empty()) continue;
        ctx.ResolveLater(path, [slot = slot](engine::GameObject* go) {
            if (go) *slot = go->transform();
        });
    }
}

}  // namespace

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterGameLayers();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    engine::RegisterAnimAssets();
    engine::RegisterAudioAssets();
    engine::RegisterUiComponents();
    engine::ComponentRegistry::Register<WindowInfo>("WindowInfo", ReadWindowInfo);
    engine::ComponentRegistry::Register<UIRootTwoD>("UIRootTwoD", ReadUIRoot);
    RegisterWindowComponents();
    RegisterBattleComponents();
    RegisterWeaponComponents();
}
