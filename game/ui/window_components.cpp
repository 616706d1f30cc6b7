#include "game/ui/window_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/template.h"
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
using namespace engine::json_read;

void ReadAnimText(AnimText& t, const json& j, engine::TemplateContext& ctx) {
    // Everything a text label reads, then the counting settings.
    if (const auto* text = engine::ComponentRegistry::Find("Text"); text && text->read) text->read(t, j, ctx);
    t.headStr = String(j, "headStr", t.headStr);
    t.endStr = String(j, "endStr", t.endStr);
    t.animTime = Float(j, "animTime", t.animTime);
    t.skipAnim = Bool(j, "skipAnim", t.skipAnim);
    t.skipNumLimit = Int(j, "skipNumLimit", t.skipNumLimit);
}

void ReadButtonScale(ButtonScale& b, const json& j, engine::TemplateContext& ctx) {
    b.showHover = Bool(j, "showHover", b.showHover);
    b.hover = Vec3(j, "hover", b.hover);
    b.hoverDuration = Float(j, "hoverDuration", b.hoverDuration);
    b.showPressed = Bool(j, "showPressed", b.showPressed);
    b.pressed = Vec3(j, "pressed", b.pressed);
    b.pressedDuration = Float(j, "pressedDuration", b.pressedDuration);
    if (const std::string target = String(j, "tweenTarget"); !target.empty()) {
        ButtonScale* self = &b;
        ctx.ResolveLater(target, [self](engine::GameObject* go) {
            if (go) self->tweenTarget = go->transform();
        });
    }
}

void ReadAdaptUI(AdaptUI& a, const json& j, engine::TemplateContext&) {
    a.adaptiveValue = Float(j, "adaptiveValue", a.adaptiveValue);
    // Member names ("PhoneX", "Move").
    a.m_deviceType = engine::Parse<DeviceType>(String(j, "m_deviceType")).value_or(a.m_deviceType);
    a.adaptType = engine::Parse<AdaptType>(String(j, "adaptType")).value_or(a.adaptType);
}

}  // namespace

void RegisterWindowComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterUiComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::Register<AnimText>("AnimText", ReadAnimText);
    ComponentRegistry::Register<ButtonScale>("ButtonScale", ReadButtonScale);
    ComponentRegistry::Register<AdaptUI>("AdaptUI", ReadAdaptUI);
    ComponentRegistry::Register<SoundProxy>("SoundProxy");
    ComponentRegistry::Register<VibrateProxy>("VibrateProxy");
    ComponentRegistry::Register<GestureHint>("GestureHint");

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
