/*
 * Lists a doll's body parts for template authoring, spins objects, pops objects in one by one and
 * places balls on mesh vertices. The components work independently of each other. In two of them a
 * list filled by one step feeds the others: Load fills skinList or meshFilterList before the
 * remaining authoring operations can act, and Awake builds the animDic that OnEnable and PopIn
 * read.
 */
#include "game/battle/doll_proxies.h"

#include <set>
#include <tuple>

#include "engine/anim/tween.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/link_proxy.h"
#include "game/ui/adapt_ui.h"

namespace {

// Pre-order walk of the descendants of t (t itself excluded), inactive ones included.
template <typename F>
void ForEachDescendant(engine::Transform* t, F&& visit) {
    for (engine::Transform* child : t->children()) {
        visit(child);
        ForEachDescendant(child, visit);
    }
}

}  // namespace

// BodyProxy

void BodyProxy::Load() {
    skinList.clear();
    // A parent is visited before its children, so adding, removing or moving a part in the
    // template shifts the index of the parts after it, and with it their ball keys.
    ForEachDescendant(transform(), [this](engine::Transform* t) {
        // The match is case-sensitive and may fall anywhere in the name: "LinkArm" and "ArmLink"
        // count, "Armlink" does not.
        if (t->name().find("Link") == std::string::npos) return;
        auto* link = t->gameObject()->GetComponent<LinkProxy>();
        if (!link) link = &t->gameObject()->AddComponent<LinkProxy>();
        for (const engine::Ref<LinkProxy>& dependent : link->linkList)
            if (!dependent) {
                // Clearing invalidates the range being walked, so the loop must end right here.
                link->linkList.clear();
                break;
            }
        skinList.emplace_back(t);
    });
    engine::Log::Info(engine::Format("加载到{0}个部位", skinList.size()));
}

void BodyProxy::Mount() {
    for (const engine::Ref<engine::Transform>& part : skinList)
        if (part && !part->gameObject()->GetComponent<LinkProxy>()) part->gameObject()->AddComponent<LinkProxy>();
}

void BodyProxy::ReName() {
    // Each run appends again: "Arm" becomes "ArmLink", then "ArmLinkLink".
    for (const engine::Ref<engine::Transform>& part : skinList)
        if (part) part->gameObject()->SetName(part->name() + "Link");
}

void BodyProxy::HideSkin() {
    for (const engine::Ref<engine::Transform>& part : skinList)
        if (part) part->gameObject()->SetActive(false);
}

void BodyProxy::ShowSkin() {
    for (const engine::Ref<engine::Transform>& part : skinList)
        if (part) part->gameObject()->SetActive(true);
}

// RotateProxy

void RotateProxy::Update() {
    // Scaling by the frame time keeps the rate independent of the frame rate: 90 degrees per
    // second over a 0.02 s frame adds 1.8 degrees.
    transform()->SetLocalEulerAngles(transform()->localEulerAngles() + speed * engine::Time::deltaTime());
}

// AnimProxy

void AnimProxy::Awake() {
    animDic.clear();
    for (const AnimPart& part : animPartList) {
        // A linear search keeps the order of first appearance: A 0.1, B 0.2, A 0.5 gives A 0.5, B
        // 0.2.
        auto it = std::find_if(animDic.begin(), animDic.end(), [&](const auto& e) { return e.first == part.target; });
        if (it != animDic.end()) {
            it->second = part.delay;
        } else {
            animDic.emplace_back(part.target, part.delay);
        }
    }
}

void AnimProxy::OnEnable() {
    // Shrunk before the sequence starts, so objects still waiting for their turn stay out of
    // sight.
    for (const auto& [target, delay] : animDic)
        if (target) target->transform()->SetLocalScale(engine::Vector3(0));
    ShowAnim();
}

void AnimProxy::ShowAnim() {
    engine::Routines::Start(*this, PopIn(), "PopIn");
}

engine::Routine AnimProxy::PopIn() {
    // A copy: the list may be edited while the sequence runs.
    const auto entries = animDic;
    for (const auto& [target, delay] : entries) {
        // Waits add up but do not include the growth: delays of 0.1, 0.1 and 0.1 start the objects
        // at about 0.1, 0.2 and 0.3 s, so with a scaleTime of 0.2 neighbours overlap. The target
        // is looked up after the wait because it may have been destroyed meanwhile; its delay is
        // still spent.
        co_await engine::WaitForSeconds{delay};
        engine::GameObject* go = target.Get();
        if (!go) continue;
        const AdaptUI* adapt = go->GetComponent<AdaptUI>();
        const float s = adapt ? adapt->GetScale() : 1.0f;
        engine::Tween::Scale(go->transform(), engine::Vector3(s), scaleTime).SetEase(engine::Ease::Linear);
    }
}

// CreatePoint

void CreatePoint::Load() {
    meshFilterList.clear();
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>(true))
        meshFilterList.emplace_back(renderer);
    engine::Log::Info("加载完成");
}

void CreatePoint::Create() {
    if (!ball) {
        engine::Log::Error("CreatePoint on '" + transform()->Path() + "': no ball template; nothing is created");
        return;
    }
    std::set<std::tuple<float, float, float>> seen;
    for (const engine::Ref<engine::MeshRenderer>& renderer : meshFilterList) {
        if (!renderer || !renderer->mesh()) continue;
        for (const auto& vertex : renderer->mesh()->vertices()) {
            const engine::Vector3 p = vertex.position;
            // Coordinates are compared exactly and across all the collected meshes. A cube with 24
            // vertices, three to a corner, gets 8 balls.
            if (!seen.emplace(p.x, p.y, p.z).second) continue;
            engine::GameObject* go = engine::Instantiate(ball, renderer->transform());
            if (!go) continue;
            go->transform()->SetPosition(p);
            // Multiplies the template's own scale: 2 with a ballScale of 0.01 gives 0.02.
            go->transform()->SetLocalScale(go->transform()->localScale() * ballScale);
            ballList.emplace_back(go);
        }
    }
    engine::Log::Info("生成完成");
}

void CreatePoint::Clear() {
    for (const engine::Ref<engine::GameObject>& go : ballList)
        if (go) engine::Object::DestroyImmediate(go.Get());
    ballList.clear();
    engine::Log::Info("清除完成");
}

void CreatePoint::Remove() {
    engine::Log::Info("移除脚本");
    // This destroys the component itself, so nothing may touch a member afterwards.
    engine::Object::DestroyImmediate(this);
}
