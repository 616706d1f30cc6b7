#include "engine/assets/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/layers.h"

namespace engine {
namespace {

using json = nlohmann::json;

std::map<std::string, ComponentRegistry::Entry, std::less<>>& Registry() {
    static std::map<std::string, ComponentRegistry::Entry, std::less<>> registry;
    return registry;
}

// Line and column (1-based) of a byte offset, for parse errors.
std::pair<int, int> LineColumn(const std::string& text, std::size_t byte) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// How deeply the lists and objects of a value nest (a number or a text is 0). Walked with a list
// of its own rather than by recursion: a hand-made file may nest far deeper than any stack.
int Nesting(const json& value) {
    int deepest = 0;
    std::vector<std::pair<const json*, int>> open{{&value, 1}};
    while (!open.empty()) {
        const auto [v, depth] = open.back();
        open.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, depth);
        if (depth > kDeepestNesting) break;
        for (const json& element : *v) open.emplace_back(&element, depth + 1);
    }
    return deepest;
}

// Placement of a transform or a rect: "scale" is one number for all three axes or [x, y, z].
Vector3 ScaleSetting(const json& holder, const ValueReader& values) {
    if (const auto s = holder.find("scale"); s != holder.end() && s->is_number()) return Vector3(s->get<float>());
    return values.Get(holder, "scale", Vector3(1));
}

// transformHolder and rectHolder are the objects that hold "transform" and "rect" (a node or
// its prototype).
void ApplyTransform(GameObject& go, const json& transformHolder, const json& rectHolder, const TemplateContext& ctx) {
    Transform* t = go.transform();
    if (const auto it = transformHolder.find("transform"); it != transformHolder.end() && it->is_object()) {
        const ValueReader values(ctx.file(), &go, "transform", ctx.root());
        t->SetLocalPosition(values.Get(*it, "position", Vector3(0)));
        t->SetLocalEulerAngles(values.Get(*it, "rotation", Vector3(0)));
        t->SetLocalScale(ScaleSetting(*it, values));
    }
    if (const auto it = rectHolder.find("rect"); it != rectHolder.end() && it->is_object()) {
        const ValueReader values(ctx.file(), &go, "rect", ctx.root());
        RectTransform* r = go.rectTransform();
        r->anchorMin = values.Get(*it, "anchorMin", r->anchorMin);
        r->anchorMax = values.Get(*it, "anchorMax", r->anchorMax);
        r->pivot = values.Get(*it, "pivot", r->pivot);
        r->anchoredPosition = values.Get(*it, "anchoredPosition", r->anchoredPosition);
        r->sizeDelta = values.Get(*it, "sizeDelta", r->sizeDelta);
        r->SetLocalEulerAngles(values.Get(*it, "rotation", Vector3(0)));
        r->SetLocalScale(ScaleSetting(*it, values));
    }
}

struct Builder {
    const json& prototypes;
    TemplateContext& ctx;

    // A node and the prototype it starts from; the node's own fields win. Fields are looked up
    // in place rather than merged into a copy: a doll has thousands of ball nodes.
    struct Node {
        const json& own;
        const json* proto;
        /// The object that holds key: the node itself, else its prototype (else the node).
        const json& With(const char* key) const {
            if (own.contains(key) || !proto || !proto->contains(key)) return own;
            return *proto;
        }
        const json* Find(const char* key) const {
            const json& holder = With(key);
            const auto it = holder.find(key);
            return it == holder.end() ? nullptr : &*it;
        }
    };

    Node Resolve(const json& node) const {
        const auto proto = node.find("prototype");
        if (proto == node.end() || !proto->is_string()) return {node, nullptr};
        const auto base = prototypes.find(proto->get<std::string>());
        if (base == prototypes.end()) {
            Log::Error("template {}: prototype '{}' not defined; node used as written", ctx.templatePath(),
                       proto->get<std::string>());
            return {node, nullptr};
        }
        return {node, &*base};
    }

    // depth counts the nodes from the root (1) down to this one.
    GameObject* Build(const json& rawNode, Transform* parent, bool isRoot, int depth = 1) {
        const Node node = Resolve(rawNode);
        const bool rect = node.Find("rect") != nullptr;
        const json* name = node.Find("name");
        const bool named = name && name->is_string();
        GameObject* go = GameObject::Create(named ? name->get<std::string>() : "GameObject", parent, rect);
        if (isRoot) {
            go->SetActive(false);
            ctx.SetRoot(go);
        }
        const ValueReader values(ctx.file(), go, {}, ctx.root());
        if (name && !named) values.Report("name", "a text", *name, "\"GameObject\" kept");
        go->SetTag(values.String(node.With("tag"), "tag", "Untagged"));
        if (const json* layer = node.Find("layer")) {
            if (layer->is_number_integer()) {
                go->SetLayer(layer->get<int>());
            } else if (layer->is_string()) {
                const int number = LayerMask::NameToLayer(layer->get<std::string>());
                if (number < 0) {
                    ctx.Warn(*go, "unknown layer '" + layer->get<std::string>() + "'; Default used");
                } else {
                    go->SetLayer(number);
                }
            } else {
                values.Report("layer", "a layer name or number", *layer, "Default kept");
            }
        }
        ApplyTransform(*go, node.With("transform"), node.With("rect"), ctx);
        // The root's own flag is applied by Instantiate, once the tree is complete.
        const bool active = values.Bool(node.With("active"), "active", true);
        if (!isRoot && !active) go->SetActive(false);
        if (const json* comps = values.Array(node.With("components"), "components")) {
            for (const json& c : *comps) AddComponent(*go, c);
        }
        if (const json* children = values.Array(node.With("children"), "children")) {
            if (depth >= kDeepestNesting && !children->empty()) {
                ctx.Warn(*go,
                         fmt::format("children nest deeper than {} levels; the deeper ones skipped", kDeepestNesting));
            } else {
                for (const json& child : *children)
                    if (child.is_object()) Build(child, go->transform(), false, depth + 1);
            }
        }
        return go;
    }

    void AddComponent(GameObject& go, const json& c) const {
        const std::string type = json_read::String(c, "type");
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
        if (!entry) {
            ctx.Warn(go, "unknown component type '" + type + "'; skipped");
            return;
        }
        Component* component = entry->add(go);
        if (entry->read) {
            ctx.Reading(go, entry->name);
            // The readers check what they read; this is the last guard, for one that slips.
            try {
                entry->read(*component, c, ctx);
            } catch (const std::exception& e) {
                ctx.Warn(go, "bad settings for " + type + " (" + e.what() + "); defaults kept");
            }
        }
    }
};

}  // namespace

std::shared_ptr<Template> Template::Parse(const std::string& text, std::string path, const std::string& fileForLog) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        const auto [line, column] = LineColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        Log::Error("template {} is malformed at line {}, column {} (byte {}): {}; not loaded", fileForLog, line, column,
                   e.byte, e.what());
        return nullptr;
    } catch (const json::exception& e) {
        // A number beyond any double (1e400) is out of range rather than a parse error.
        Log::Error("template {} is malformed: {}; not loaded", fileForLog, e.what());
        return nullptr;
    }
    if (!root.is_object()) {
        Log::Error("template {} is not a JSON object; not loaded", fileForLog);
        return nullptr;
    }
    if (Nesting(root) > kDeepestNesting) {
        Log::Error("template {} nests lists and objects deeper than {} levels; not loaded", fileForLog,
                   kDeepestNesting);
        return nullptr;
    }
    return FromJson(std::move(root), std::move(path), fileForLog);
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json root, std::string path, std::string file) {
    auto t = std::make_shared<Template>();
    t->root_ = std::move(root);
    t->path_ = std::move(path);
    t->file_ = std::move(file);
    return t;
}

std::string Template::name() const {
    return json_read::String(root_, "name", "GameObject");
}

GameObject* TemplateContext::Find(std::string_view pathFromRoot) const {
    Transform* t = root_->transform()->Find(pathFromRoot);
    return t ? t->gameObject() : nullptr;
}

void TemplateContext::ResolveLater(std::string pathFromRoot, std::function<void(GameObject*)> assign) {
    deferred_.emplace_back(std::move(pathFromRoot), std::move(assign));
}

void TemplateContext::Warn(const GameObject& at, std::string_view message) const {
    Log::Error("template {}, object '{}': {}", path_, at.transform()->Path(), message);
}

void TemplateContext::RunDeferred() {
    for (auto& [path, assign] : deferred_) {
        GameObject* target = Find(path);
        if (!target) Log::Error("template {}: reference '{}' names no object; left empty", path_, path);
        assign(target);
    }
    deferred_.clear();
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    const auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

void ComponentRegistry::Add(Entry entry) {
    std::string key = entry.name;
    Registry()[key] = std::move(entry);
}

GameObject* Instantiate(const Template* source, Transform* parent, bool worldPositionStays) {
    if (!source) return nullptr;
    const json& root = source->root();
    static const json kNoPrototypes = json::object();
    const auto protos = root.find("prototypes");
    TemplateContext ctx(nullptr, source->path(), source->file());
    Builder builder{protos != root.end() && protos->is_object() ? *protos : kNoPrototypes, ctx};
    // Built inactive, so that Awake and OnEnable run on a complete tree with references set.
    // The readers report bad values and keep defaults; should one throw all the same, the
    // half-built tree is dropped and the file named, and the caller goes on without it.
    GameObject* go = nullptr;
    try {
        go = builder.Build(root, worldPositionStays ? nullptr : parent, true);
        ctx.RunDeferred();
    } catch (const std::exception& e) {
        Log::Error("template {} could not be built ({}); not instantiated", source->file(), e.what());
        if (ctx.root()) Object::DestroyImmediate(ctx.root());
        return nullptr;
    }
    if (worldPositionStays && parent) go->transform()->SetParent(parent, true);
    if (json_read::Bool(root, "active", true)) go->SetActive(true);
    return go;
}

namespace json_read {
namespace {

template <typename T>
T Quiet(const json& j, const char* key, const T& fallback) {
    if (!j.is_object()) return fallback;
    const auto it = j.find(key);
    return it == j.end() ? fallback : ValueKind<T>::Decode(*it).value_or(fallback);
}

}  // namespace

float Float(const json& j, const char* key, float fallback) {
    return Quiet(j, key, fallback);
}
int Int(const json& j, const char* key, int fallback) {
    return Quiet(j, key, fallback);
}
bool Bool(const json& j, const char* key, bool fallback) {
    return Quiet(j, key, fallback);
}
std::string String(const json& j, const char* key, const std::string& fallback) {
    return Quiet(j, key, fallback);
}
Vector2 Vec2(const json& j, const char* key, Vector2 fallback) {
    return Quiet(j, key, fallback);
}
Vector3 Vec3(const json& j, const char* key, Vector3 fallback) {
    return Quiet(j, key, fallback);
}
Color ColorValue(const json& j, const char* key, Color fallback) {
    return Quiet(j, key, fallback);
}

}  // namespace json_read
}  // namespace engine
