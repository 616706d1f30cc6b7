#include "game/battle/battle_components.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/messages.h"
#include "game/battle/ball_cluster.h"
#include "game/battle/doll_proxies.h"
#include "game/battle/link_proxy.h"
#include "game/ui/battle_window.h"

namespace {

using json = nlohmann::json;
using namespace engine::json_read;

// A list of paths from the template root, resolved in order into slots of list.
template <typename T, typename Get>
void ReadPathList(std::vector<engine::Ref<T>>& list, const json& j, const char* key, engine::TemplateContext& ctx,
                  Get get) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    list.assign(it->size(), nullptr);
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) continue;
        // The list is resized only here, before any reference resolves.
        ctx.ResolveLater((*it)[i].get<std::string>(), [&list, i, get](engine::GameObject* go) {
            if (go && i < list.size()) list[i] = get(go);
        });
    }
}

void ReadBodyProxy(BodyProxy& b, const json& j, engine::TemplateContext& ctx) {
    ReadPathList(b.skinList, j, "skinList", ctx, [](engine::GameObject* go) { return go->transform(); });
}

void ReadLinkProxy(LinkProxy& l, const json& j, engine::TemplateContext& ctx) {
    l.maxTime = Float(j, "maxTime", l.maxTime);
    ReadPathList(l.linkList, j, "linkList", ctx, [](engine::GameObject* go) { return go->GetComponent<LinkProxy>(); });
}

void ReadBallRootProxy(BallRootProxy& b, const json& j, engine::TemplateContext&) {
    b.WaitATKTime = Float(j, "WaitATKTime", b.WaitATKTime);
    b.force = Vec3(j, "force", b.force);
}

void ReadMiniBallProxy(MiniBallProxy& m, const json& j, engine::TemplateContext&) {
    m.gravity = Float(j, "gravity", m.gravity);
    m.downMulH = Float(j, "downMulH", m.downMulH);
    m.downMulV = Float(j, "downMulV", m.downMulV);
    m.groundMoveMul = Float(j, "groundMoveMul", m.groundMoveMul);
    m.GroundMoveSpeed = Float(j, "GroundMoveSpeed", m.GroundMoveSpeed);
    m.JumpSpeed = Float(j, "JumpSpeed", m.JumpSpeed);
    m.hideTime = Float(j, "hideTime", m.hideTime);
}

void ReadRotateProxy(RotateProxy& r, const json& j, engine::TemplateContext&) {
    r.speed = Vec3(j, "speed", r.speed);
}

void ReadAnimProxy(AnimProxy& a, const json& j, engine::TemplateContext& ctx) {
    a.scaleTime = Float(j, "scaleTime", a.scaleTime);
    const auto it = j.find("animPartList");
    if (it == j.end() || !it->is_array()) return;
    a.animPartList.assign(it->size(), {});
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        a.animPartList[i].delay = Float(entry, "delay", 0);
        const std::string target = String(entry, "target");
        if (target.empty()) continue;
        std::vector<AnimProxy::AnimPart>* list = &a.animPartList;
        ctx.ResolveLater(target, [list, i](engine::GameObject* go) {
            if (go && i < list->size()) (*list)[i].target = go;
        });
    }
}

void ReadCreatePoint(CreatePoint& c, const json& j, engine::TemplateContext&) {
    c.ballScale = Float(j, "ballScale", c.ballScale);
    if (const std::string ball = String(j, "ball"); !ball.empty())
        c.ball = engine::Resources::Load<engine::Template>(ball);
}

}  // namespace

void RegisterBattleComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<BodyProxy>("BodyProxy", ReadBodyProxy);
    ComponentRegistry::Register<LinkProxy>("LinkProxy", ReadLinkProxy);
    ComponentRegistry::Register<BallRootProxy>("BallRootProxy", ReadBallRootProxy);
    ComponentRegistry::Register<MiniBallProxy>("MiniBallProxy", ReadMiniBallProxy);
    ComponentRegistry::Register<AnimCallBack>("AnimCallBack");
    ComponentRegistry::Register<RotateProxy>("RotateProxy", ReadRotateProxy);
    ComponentRegistry::Register<AnimProxy>("AnimProxy", ReadAnimProxy);
    ComponentRegistry::Register<CreatePoint>("CreatePoint", ReadCreatePoint);
    engine::MessageTable::Register<AnimCallBack>("CallBack", &AnimCallBack::CallBack);
    ComponentRegistry::Register<BattleWindow>("BattleWindow");
}
