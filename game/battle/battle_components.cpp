/*
 * Teaches the template loader to build the battle's components from JSON. Plain settings go
 * through field tables that pair a JSON key with a member; components with lists or assets have a
 * reader function that handles the rest. References to other objects are given as paths and handed
 * to ResolveLater, so a reader only prepares empty slots, and the callbacks fill them afterwards.
 * RegisterBattleComponents ties each type name to its table or reader and has to run before a
 * template using those names is loaded.
 */
#include "game/battle/battle_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
#include "engine/scene/messages.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/doll_proxies.h"
#include "game/battle/link_proxy.h"
#include "game/ui/battle_window.h"

namespace {

using json = nlohmann::json;
using engine::FieldTable;

// A list of paths from the template root, resolved in order into slots of list.
template <typename T, typename Get>
void ReadPathList(std::vector<engine::Ref<T>>& list, const json& j, const char* key, engine::TemplateContext& ctx,
                  Get get) {
    const engine::ValueReader values = ctx.Values();
    const json* paths = values.Array(j, key);
    // Without the key the list keeps whatever it held before.
    if (!paths) return;
    // Each entry keeps its position even if it cannot be used: for a text, a number and a text,
    // slot 1 stays null and the last path still fills slot 2.
    list.assign(paths->size(), nullptr);
    for (std::size_t i = 0; i < paths->size(); ++i) {
        const json& path = (*paths)[i];
        if (!path.is_string()) {
            values.Report(key, "a path text", path, "its slot left empty");
            continue;
        }
        // The list is resized only here, before any reference resolves.
        ctx.ResolveLater(path.get<std::string>(), [&list, i, get](engine::GameObject* go) {
            // The callback holds a reference to the component's list, so the component must stay
            // where it is until paths are resolved. An object without the wanted component leaves
            // null in the slot, so users of the list have to check.
            if (go && i < list.size()) list[i] = get(go);
        });
    }
}

void ReadBodyProxy(BodyProxy& b, const json& j, engine::TemplateContext& ctx) {
    ReadPathList(b.skinList, j, "skinList", ctx, [](engine::GameObject* go) { return go->transform(); });
}

const FieldTable<LinkProxy> kLinkProxy = {
    {"maxTime", &LinkProxy::maxTime},
};

void ReadLinkProxy(LinkProxy& l, const json& j, engine::TemplateContext& ctx) {
    kLinkProxy(l, j, ctx);
    // Links may point at each other in any order, which works because the lookup waits until after
    // this reader.
    ReadPathList(l.linkList, j, "linkList", ctx, [](engine::GameObject* go) { return go->GetComponent<LinkProxy>(); });
}

// The rest of BallRootProxy is filled at run time by SetData, so only the push settings come from
// the template.
const FieldTable<BallRootProxy> kBallRootProxy = {
    {"WaitATKTime", &BallRootProxy::WaitATKTime},
    {"force", &BallRootProxy::force},
};

// These apply to balls whose template already carries the component; SetData adds one with the
// defaults where it is missing. StartJump and StartSlide draw JumpSpeed and GroundMoveSpeed at
// random, replacing the values read here.
const FieldTable<MiniBallProxy> kMiniBallProxy = {
    {"gravity", &MiniBallProxy::gravity},
    {"downMulH", &MiniBallProxy::downMulH},
    {"downMulV", &MiniBallProxy::downMulV},
    {"groundMoveMul", &MiniBallProxy::groundMoveMul},
    {"GroundMoveSpeed", &MiniBallProxy::GroundMoveSpeed},
    {"JumpSpeed", &MiniBallProxy::JumpSpeed},
    {"hideTime", &MiniBallProxy::hideTime},
};

const FieldTable<RotateProxy> kRotateProxy = {
    {"speed", &RotateProxy::speed},
};

const FieldTable<AnimProxy> kAnimProxy = {
    {"scaleTime", &AnimProxy::scaleTime},
};

void ReadAnimProxy(AnimProxy& a, const json& j, engine::TemplateContext& ctx) {
    const engine::ValueReader values = ctx.Values();
    kAnimProxy.Read(a, j, values);
    const json* parts = values.Array(j, "animPartList");
    if (!parts) return;
    const engine::ValueReader partValues = values.Part("animPartList[]");
    // Sized once before any callback is queued; the callbacks find their entry by index, not by a
    // pointer to the element.
    a.animPartList.assign(parts->size(), {});
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const json& entry = (*parts)[i];
        a.animPartList[i].delay = partValues.Float(entry, "delay", 0);
        const std::string target = partValues.String(entry, "target");
        // A part without a target keeps its place and its delay.
        if (target.empty()) continue;
        std::vector<AnimProxy::AnimPart>* list = &a.animPartList;
        ctx.ResolveLater(target, [list, i](engine::GameObject* go) {
            if (go && i < list->size()) (*list)[i].target = go;
        });
    }
}

const FieldTable<CreatePoint> kCreatePoint = {
    {"ballScale", &CreatePoint::ballScale},
};

void ReadCreatePoint(CreatePoint& c, const json& j, engine::TemplateContext& ctx) {
    const engine::ValueReader values = ctx.Values();
    kCreatePoint.Read(c, j, values);
    // The ball is an asset of its own rather than an object inside this template, so it is loaded
    // at once instead of through ResolveLater. An empty or absent path leaves the member as it
    // was.
    if (const std::string ball = values.String(j, "ball"); !ball.empty())
        c.ball = engine::Resources::Load<engine::Template>(ball);
}

}  // namespace

void RegisterBattleComponents() {
    static bool done = false;
    // Further calls do nothing, so more than one start-up path may call this.
    if (done) return;
    done = true;
    using engine::ComponentRegistry;
    // The quoted names are what templates refer to, so renaming one means changing the templates
    // as well. A field table can stand in for a reader function; types registered without either
    // take no settings.
    ComponentRegistry::Register<BodyProxy>("BodyProxy", ReadBodyProxy);
    ComponentRegistry::Register<LinkProxy>("LinkProxy", ReadLinkProxy);
    ComponentRegistry::Register<BallRootProxy>("BallRootProxy", kBallRootProxy);
    ComponentRegistry::Register<MiniBallProxy>("MiniBallProxy", kMiniBallProxy);
    ComponentRegistry::Register<AnimCallBack>("AnimCallBack");
    ComponentRegistry::Register<RotateProxy>("RotateProxy", kRotateProxy);
    ComponentRegistry::Register<AnimProxy>("AnimProxy", ReadAnimProxy);
    ComponentRegistry::Register<CreatePoint>("CreatePoint", ReadCreatePoint);
    // Lets an animation event reach the method by its name, so this text must match the one in the
    // clips.
    engine::MessageTable::Register<AnimCallBack>("CallBack", &AnimCallBack::CallBack);
    ComponentRegistry::Register<BattleWindow>("BattleWindow");
}
