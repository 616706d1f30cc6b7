/*
 * Teaches the template loader the game's own component types. Each FieldTable ties JSON keys to
 * members, and the Read functions wrap a table where plain fields aren't enough: a label that also
 * reads what Text reads, or a reference to another object. RegisterWindowComponents enters the
 * types under the names templates use, after the engine's own UI components, and has to run before
 * a template naming one of them is built.
 */
#include "game/ui/window_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/field_table.h"
#include "engine/base/enum_names.h"
#include "engine/ui/ui_registry.h"
#include "game/core/switch_proxy.h"
#include "game/levels/level_choose_window.h"
#include "game/ui/adapt_ui.h"
#include "game/ui/anim_text.h"
#include "game/ui/button_scale.h"
#include "game/ui/cheat_window.h"
#include "game/ui/game_over_window.h"
#include "game/ui/gesture_hint.h"
#include "game/ui/loading_window.h"
#include "game/ui/main_window.h"
#include "game/ui/offer_windows.h"
#include "game/ui/popup_windows.h"
#include "game/ui/shop_window.h"

namespace {

using json = nlohmann::json;
using engine::FieldTable;

const FieldTable<AnimText> kAnimText = {
    {"headStr", &AnimText::headStr},           {"endStr", &AnimText::endStr},
    {"animTime", &AnimText::animTime},         {"skipAnim", &AnimText::skipAnim},
    {"skipNumLimit", &AnimText::skipNumLimit},
};

// The reader for Text is looked up at each read, not at registration, so Text only has to be
// registered by the time a template is read. Without it the label part is skipped and the counting
// settings are still read.
void ReadAnimText(AnimText& t, const json& j, engine::TemplateContext& ctx) {
    // Everything a text label reads, then the counting settings.
    if (const auto* text = engine::ComponentRegistry::Find("Text"); text && text->read) text->read(t, j, ctx);
    kAnimText(t, j, ctx);
}

// tweenTarget is left out because it names another object, which ReadButtonScale resolves
// separately.
const FieldTable<ButtonScale> kButtonScale = {
    {"showHover", &ButtonScale::showHover},
    {"hover", &ButtonScale::hover},
    {"hoverDuration", &ButtonScale::hoverDuration},
    {"showPressed", &ButtonScale::showPressed},
    {"pressed", &ButtonScale::pressed},
    {"pressedDuration", &ButtonScale::pressedDuration},
};

void ReadButtonScale(ButtonScale& b, const json& j, engine::TemplateContext& ctx) {
    kButtonScale(b, j, ctx);
    if (const std::string target = ctx.Values().String(j, "tweenTarget"); !target.empty()) {
        ButtonScale* self = &b;
        // The named object may not be built yet while this component is being read, so the lookup
        // waits. The callback holds a plain pointer, so the ButtonScale has to live until the
        // context resolves it; a target that isn't found leaves tweenTarget as it was.
        ctx.ResolveLater(target, [self](engine::GameObject* go) {
            if (go) self->tweenTarget = go->transform();
        });
    }
}

// Enumerations by member name ("PhoneX", "Move").
const FieldTable<AdaptUI> kAdaptUI = {
    {"adaptiveValue", &AdaptUI::adaptiveValue},
    {"m_deviceType", &AdaptUI::m_deviceType},
    {"adaptType", &AdaptUI::adaptType},
};

}  // namespace

// Later calls return at once, so callers needn't coordinate and no type is registered twice.
void RegisterWindowComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterUiComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AnimText>("AnimText", ReadAnimText);
    ComponentRegistry::Register<ButtonScale>("ButtonScale", ReadButtonScale);
    ComponentRegistry::Register<AdaptUI>("AdaptUI", kAdaptUI);
    ComponentRegistry::Register<SoundProxy>("SoundProxy");
    ComponentRegistry::Register<VibrateProxy>("VibrateProxy");
    ComponentRegistry::Register<GestureHint>("GestureHint");

    // These strings have to match the component names written in the templates. WindowMgr finds a
    // window on its instance through GetComponent<BaseWindow>, and gives up on one whose template
    // yields no such component.
    ComponentRegistry::Register<LoadingWindow>("LoadingWindow");
    ComponentRegistry::Register<MainWindow>("MainWindow");
    ComponentRegistry::Register<LevelChooseWindow>("LevelChooseWindow");
    ComponentRegistry::Register<LevelChooseItemView>("LevelChooseItemView");
    ComponentRegistry::Register<PauseWindow>("PauseWindow");
    ComponentRegistry::Register<SettingWindow>("SettingWindow");
    ComponentRegistry::Register<RateWindow>("RateWindow");
    ComponentRegistry::Register<TipWindow>("TipWindow");
    ComponentRegistry::Register<GameOverWindow>("GameOverWindow");
    ComponentRegistry::Register<VipGameOverWindow>("VipGameOverWindow");
    ComponentRegistry::Register<NewWeaponWindow>("NewWeaponWindow");
    ComponentRegistry::Register<TryWeaponWindow>("TryWeaponWindow");
    ComponentRegistry::Register<VipEnterWindow>("VipEnterWindow");
    ComponentRegistry::Register<ShopWindow>("ShopWindow");
    ComponentRegistry::Register<CheatWindow>("CheatWindow");
}
