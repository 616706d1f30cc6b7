// Object templates: JSON object trees (name, active, layer, tag, transform or rect, components
// with their settings, children) that Instantiate turns into scene objects. Component types
// register a factory and a settings reader in ComponentRegistry. References inside a template
// are paths from the template root, resolved once the whole tree exists. Settings are read with
// the checking reader (value_reader.h): a bad value is logged and its default kept.
//
// A node:
//   { "name": "Weapon1005", "active": true, "tag": "Ball", "layer": "Skin",
//     "transform": { "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1] },
//     "rect": { "anchorMin": [0.5,0.5], "anchorMax": [0.5,0.5], "pivot": [0.5,0.5],
//               "anchoredPosition": [0,0], "sizeDelta": [100,100] },   (instead of transform)
//     "components": [ { "type": "SphereCollider", "radius": 0.04, "isTrigger": true } ],
//     "children": [ ... ],
//     "prototype": "ball" }   (start from the root's "prototypes": { "ball": {node} }, then override)
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/value_reader.h"
#include "engine/scene/game_object.h"

namespace engine {

/// How deeply a template may nest: lists and objects in a file, nodes in a tree. Real templates
/// nest a few dozen levels; a file nested deeper is refused, and a tree's deeper nodes skipped.
inline constexpr int kDeepestNesting = 256;

class Template {
public:
    /// Parse template text; null and one error line (file, line, column, reason) when malformed,
    /// when a number is beyond any double or when it nests deeper than kDeepestNesting.
    static std::shared_ptr<Template> Parse(const std::string& text, std::string path, const std::string& fileForLog);
    /// A template from a JSON tree already in memory (tools, tests); file names it in reports
    /// of bad settings (empty: the path).
    static std::shared_ptr<Template> FromJson(nlohmann::json root, std::string path, std::string file = {});

    const std::string& path() const { return path_; }
    /// The file the template was read from, as reports of bad settings name it.
    const std::string& file() const { return file_.empty() ? path_ : file_; }
    /// The root node's name ("Weapon1005").
    std::string name() const;
    const nlohmann::json& root() const { return root_; }

private:
    std::string path_;
    std::string file_;
    nlohmann::json root_;
};

/// What a settings reader may use while a template is being instantiated.
class TemplateContext {
public:
    /// file names the template in reports of bad settings (empty: the template path).
    TemplateContext(GameObject* root, std::string templatePath, std::string file = {})
        : root_(root), path_(std::move(templatePath)), file_(std::move(file)) {}

    const std::string& templatePath() const { return path_; }
    const std::string& file() const { return file_.empty() ? path_ : file_; }
    GameObject* root() const { return root_; }
    /// The object at a path from the template root ("" is the root itself); null if absent.
    GameObject* Find(std::string_view pathFromRoot) const;
    /// Resolve a reference once the whole tree is built. The callback gets null (after one
    /// error line naming the template and path) when nothing is at that path.
    void ResolveLater(std::string pathFromRoot, std::function<void(GameObject*)> assign);
    /// Log a settings problem, naming the template, the object and what is done instead.
    void Warn(const GameObject& at, std::string_view message) const;
    /// The component whose settings are being read (set by Instantiate for each one).
    void Reading(const GameObject& at, std::string_view componentType) {
        reading_ = &at;
        componentType_ = componentType;
    }
    /// The checking reader of the settings being read: bad values are reported naming the
    /// file, the object and the component's type with the key.
    ValueReader Values() const { return ValueReader(file(), reading_ ? reading_ : root_, componentType_, root_); }

    void SetRoot(GameObject* root) { root_ = root; }
    void RunDeferred();

private:
    GameObject* root_;
    std::string path_;
    std::string file_;
    const GameObject* reading_ = nullptr;
    std::string_view componentType_;
    std::vector<std::pair<std::string, std::function<void(GameObject*)>>> deferred_;
};

class ComponentRegistry {
public:
    using Reader = std::function<void(Component&, const nlohmann::json&, TemplateContext&)>;
    using Factory = std::function<Component*(GameObject&)>;

    struct Entry {
        std::string name;
        Factory add;
        Reader read;
    };

    /// Register T under name with a settings reader (may be empty: no settings).
    template <typename T>
    static void Register(std::string name, std::function<void(T&, const nlohmann::json&, TemplateContext&)> read = {}) {
        Entry e;
        e.name = name;
        e.add = [](GameObject& go) -> Component* { return &go.AddComponent<T>(); };
        if (read)
            e.read = [read](Component& c, const nlohmann::json& j, TemplateContext& ctx) {
                read(static_cast<T&>(c), j, ctx);
            };
        Add(std::move(e));
    }
    static const Entry* Find(std::string_view name);

private:
    static void Add(Entry entry);
};

/// Make scene objects from a template under parent. The template root's transform is local to
/// the parent, or world placement when worldPositionStays. Awake runs during the call for
/// objects that are active. Returns null only for a null template.
GameObject* Instantiate(const Template* source, Transform* parent = nullptr, bool worldPositionStays = false);
inline GameObject* Instantiate(const std::shared_ptr<Template>& source, Transform* parent = nullptr,
                               bool worldPositionStays = false) {
    return Instantiate(source.get(), parent, worldPositionStays);
}

// Reading values quietly: what a data file writes, or the default with no word when it is
// absent or of another kind. Settings of templates are read with ValueReader, which reports.
namespace json_read {
float Float(const nlohmann::json& j, const char* key, float fallback);
int Int(const nlohmann::json& j, const char* key, int fallback);
bool Bool(const nlohmann::json& j, const char* key, bool fallback);
std::string String(const nlohmann::json& j, const char* key, const std::string& fallback = {});
Vector2 Vec2(const nlohmann::json& j, const char* key, Vector2 fallback);
Vector3 Vec3(const nlohmann::json& j, const char* key, Vector3 fallback);
/// "#RRGGBBAA", "#RRGGBB" or [r, g, b, a] in 0..1.
Color ColorValue(const nlohmann::json& j, const char* key, Color fallback);
}  // namespace json_read

}  // namespace engine
