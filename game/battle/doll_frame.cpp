/*
 * Splits a doll template's JSON once and then assembles dolls from the result. From runs a
 * DollFrameSplitter over the tree: Strip copies the nodes and sets aside the leading balls of
 * clusters, BallOf judges one child and KindOf its prototype, and between them they fill the
 * frame's kinds_, parts_ and ballCount_. Build instantiates the stripped template and follows the
 * recorded child indices to put pooled balls back in place. Recycle returns the balls Build
 * listed, so the caller has to keep that list until the teardown.
 */
#include "game/battle/doll_frame.h"

#include <algorithm>
#include <map>

#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "game/battle/ball_cluster.h"
#include "game/core/object_pool.h"

namespace {

using json = nlohmann::json;

// A key outside the list makes the answer false, so a node with a setting the splitter does not
// carry over stays with the template instead of losing it. An empty object passes.
bool OnlyKeys(const json& node, std::initializer_list<const char*> allowed) {
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end())
            return false;
    }
    return true;
}

bool HasComponent(const json& node, const char* type) {
    const auto comps = node.find("components");
    if (comps == node.end() || !comps->is_array()) return false;
    return std::any_of(comps->begin(), comps->end(),
                       [type](const json& c) { return c.is_object() && c.value("type", "") == type; });
}

// One pool key per kind of ball, whichever doll it came from: dolls whose balls differ only in
// colour share their balls.
const std::string& PoolKeyOf(const json& colourless) {
    static std::map<std::string, std::string> keys;
    // The new entry is counted before its name is made, so the first kind becomes DollBall1 and
    // the next DollBall2. Later insertions do not move a map's values, which is why callers may
    // keep the returned address.
    std::string& key = keys[colourless.dump()];
    if (key.empty()) key = "DollBall" + std::to_string(keys.size());
    return key;
}

}  // namespace

struct DollFrameSplitter {
    DollFrame& frame;
    const json& prototypes;
    std::map<std::string, std::optional<std::size_t>> kindOf;

    // The kind of a prototype, or nullopt when balls of it are better built by the template.
    std::optional<std::size_t> KindOf(const std::string& name) {
        if (const auto it = kindOf.find(name); it != kindOf.end()) return it->second;
        // The empty entry goes in first, so the early returns below also remember the refusal, and
        // a prototype used by many balls is examined once.
        std::optional<std::size_t>& kind = kindOf[name];
        const auto proto = prototypes.find(name);
        if (proto == prototypes.end() || !proto->is_object()) return kind;
        if (!OnlyKeys(*proto, {"name", "tag", "layer", "components"})) return kind;
        json colourless = *proto;
        std::optional<engine::Color> color;
        int renderers = 0;
        if (const auto comps = colourless.find("components"); comps != colourless.end()) {
            if (!comps->is_array()) return kind;
            for (json& c : *comps) {
                // A component switched off in the template would come back on with a reused ball.
                if (!c.is_object() || c.contains("enabled")) return kind;
                if (c.value("type", "") != "MeshRenderer" || !c.contains("color")) continue;
                if (++renderers > 1) return kind;
                color = engine::json_read::ColorValue(c, "color", engine::Color::white());
                // With the colour gone, a red and a blue prototype that otherwise match dump to
                // the same text and get one pool key, while each keeps its own Kind and colour.
                // Name, tag and layer stay in the text, so a difference there gives another key.
                c.erase("color");
            }
        }
        int layer = 0;
        if (const auto l = proto->find("layer"); l != proto->end()) {
            layer = l->is_number_integer() ? l->get<int>()
                    : l->is_string()       ? engine::LayerMask::NameToLayer(l->get<std::string>())
                                           : -1;
            if (layer < 0) return kind;  // the template logs the bad layer
        }
        const std::string& poolKey = PoolKeyOf(colourless);
        colourless["active"] = false;  // made inactive: placed first, switched on with the doll
        DollFrame::Kind k;
        k.poolKey = &poolKey;
        k.tmpl = engine::Template::FromJson(std::move(colourless), frame.source_->path() + " ball " + name);
        k.tag = engine::json_read::String(*proto, "tag", "Untagged");
        k.layer = layer;
        k.color = color;
        frame.kinds_.push_back(std::move(k));
        kind = frame.kinds_.size() - 1;
        return kind;
    }

    // The ball a child node describes, when it is one the pool can give.
    std::optional<DollFrame::Ball> BallOf(const json& node) {
        if (!OnlyKeys(node, {"prototype", "name", "transform"})) return std::nullopt;
        const auto proto = node.find("prototype");
        const auto t = node.find("transform");
        if (proto == node.end() || !proto->is_string() || t == node.end() || !t->is_object()) return std::nullopt;
        if (!OnlyKeys(*t, {"position", "rotation", "scale"})) return std::nullopt;
        const std::optional<std::size_t> kind = KindOf(proto->get<std::string>());
        if (!kind) return std::nullopt;
        DollFrame::Ball ball;
        ball.name = node.contains("name")
                        ? engine::json_read::String(node, "name", "GameObject")
                        : engine::json_read::String(prototypes[proto->get<std::string>()], "name", "GameObject");
        // The clusters take a child named as a bone for a bone.
        if (ball.name.find("bone") != std::string::npos) return std::nullopt;
        ball.kind = *kind;
        ball.position = engine::json_read::Vec3(*t, "position", engine::Vector3(0));
        ball.rotation = engine::json_read::Vec3(*t, "rotation", engine::Vector3(0));
        // A lone number scales all three axes, so 0.5 becomes (0.5, 0.5, 0.5); a missing scale is
        // 1.
        if (const auto s = t->find("scale"); s != t->end() && s->is_number()) {
            ball.scale = engine::Vector3(s->get<float>());
        } else {
            ball.scale = engine::json_read::Vec3(*t, "scale", engine::Vector3(1));
        }
        return ball;
    }

    // node without the balls the pool gives; path is node's child path in the frame.
    json Strip(const json& node, const std::vector<std::size_t>& path) {
        json out = json::object();
        for (const auto& [key, value] : node.items())
            if (key != "children") out[key] = value;
        const auto children = node.find("children");
        if (children == node.end() || !children->is_array()) return out;
        const bool cluster = !node.contains("prototype") && HasComponent(node, "BallRootProxy");
        DollFrame::Part part;
        part.childPath = path;
        std::size_t i = 0;
        if (cluster)
            for (; i < children->size(); ++i) {
                std::optional<DollFrame::Ball> ball = BallOf((*children)[i]);
                // Only an unbroken leading run is taken. For ball, ball, bone, ball the first two
                // go to the pool, and the bone and the last ball stay as children 0 and 1. Taking
                // the last ball too would move it ahead of the bone.
                if (!ball) break;
                part.balls.push_back(std::move(*ball));
            }
        json kept = json::array();
        for (; i < children->size(); ++i) {
            const json& child = (*children)[i];
            if (!child.is_object()) continue;  // the template skips these too
            std::vector<std::size_t> childPath = path;
            // kept.size() is the index this child will have in the frame, with pooled balls and
            // skipped entries gone, not its index in the source.
            childPath.push_back(kept.size());
            kept.push_back(Strip(child, childPath));
        }
        out["children"] = std::move(kept);
        if (!part.balls.empty()) {
            frame.ballCount_ += part.balls.size();
            // Added after the recursion above, so a part nested inside another comes before it in
            // parts_. Build relies on this: placing balls pushes a part's own children back, and
            // with three balls a bone at index 0 moves to 3, which would spoil a nested path not
            // yet followed.
            frame.parts_.push_back(std::move(part));
        }
        return out;
    }
};

std::shared_ptr<const DollFrame> DollFrame::From(std::shared_ptr<engine::Template> source) {
    if (!source) return nullptr;
    auto frame = std::make_shared<DollFrame>();
    frame->source_ = std::move(source);
    const json& root = frame->source_->root();
    static const json kNone = json::object();
    const auto protos = root.find("prototypes");
    // The splitter holds a reference to the prototypes, so the fallback is a static object and not
    // a temporary. Strip copies the root's prototypes key as well, so balls left in the frame can
    // still find theirs.
    DollFrameSplitter splitter{*frame, protos != root.end() && protos->is_object() ? *protos : kNone, {}};
    frame->frame_ = engine::Template::FromJson(splitter.Strip(root, {}), frame->source_->path());
    return frame;
}

engine::GameObject* DollFrame::Build(engine::Transform* parent, std::vector<PooledBall>& pooled) const {
    engine::GameObject* root = engine::Instantiate(frame_, parent, false);
    if (!root) return nullptr;
    // The balls join an inactive doll and come on with it.
    root->SetActive(false);
    ObjectPool& pool = ObjectPool::Instance();
    for (const Part& part : parts_) {
        engine::Transform* at = root->transform();
        for (const std::size_t i : part.childPath) at = i < at->children().size() ? at->children()[i] : nullptr;
        if (!at) {
            engine::Log::Error("doll template {}: a part of its frame is missing; its balls are left out",
                               source_->path());
            continue;
        }
        // Copied before any ball joins, so it holds just the frame's own children while the live
        // list grows.
        const std::vector<engine::Transform*> others = at->children();
        for (const Ball& ball : part.balls) {
            const Kind& kind = kinds_[ball.kind];
            engine::GameObject* go = pool.Take(*kind.poolKey, *kind.tmpl, at);
            engine::Transform* t = go->transform();
            // A reused ball may still carry a name from DollInfo::HitPart and the placement of its
            // last use, so all of these are written again.
            go->SetName(ball.name);
            go->SetTag(kind.tag);
            go->SetLayer(kind.layer);
            t->SetLocalPosition(ball.position);
            t->SetLocalEulerAngles(ball.rotation);
            t->SetLocalScale(ball.scale);
            // A ball back from a battle: its colour, and every part of it on, as the template makes it.
            for (const auto& component : go->components())
                if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component.get())) behaviour->SetEnabled(true);
            if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) {
                // Cleared even when the kind has no colour, or the ball would keep the one its
                // last doll gave it.
                renderer->ClearPropertyColors();
                if (kind.color) renderer->SetPropertyColor("_Color", *kind.color);
            }
            go->SetActive(true);
            pooled.push_back({go, kind.poolKey});
        }
        // The part's own children (its bones) after its balls, as in the template.
        for (engine::Transform* other : others) other->SetAsLastSibling();
    }
    return root;
}

void DollFrame::Recycle(std::vector<PooledBall>& pooled) {
    ObjectPool& pool = ObjectPool::Instance();
    for (auto it = pooled.rbegin(); it != pooled.rend(); ++it)
        if (engine::GameObject* go = it->go.Get()) {
            // Destroyed at once, so the component is gone before the ball is parked and can be
            // taken again.
            if (MiniBallProxy* ball = go->GetComponent<MiniBallProxy>()) engine::Object::DestroyImmediate(ball);
            pool.Park(*it->poolKey, go);
        }
    pooled.clear();
}
