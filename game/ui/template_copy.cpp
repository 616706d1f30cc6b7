/*
 * Builds a live object from a single node of a template instead of the whole of it.
 * InstantiateNode walks the JSON by child names, copies the node it reaches, adjusts the copy and
 * wraps it as a template of its own. A missing template or node is logged and gives null, so
 * callers must check the result.
 */
#include "game/ui/template_copy.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"

namespace TemplateCopy {

namespace {

const nlohmann::json* Child(const nlohmann::json& node, std::string_view name) {
    const auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (const nlohmann::json& c : *it)
        if (c.value("name", std::string()) == name) return &c;
    return nullptr;
}

}  // namespace

engine::GameObject* InstantiateNode(std::string_view templatePath, std::string_view nodePath,
                                    engine::Transform* parent) {
    const auto source = engine::Resources::Load<engine::Template>(templatePath);
    if (!source) {
        engine::Log::Error("template copy: no template {}", templatePath);
        return nullptr;
    }
    const nlohmann::json* node = &source->root();
    std::string_view rest = nodePath;
    // The path "a/b" looks up "a" under the root, then "b" under "a"; an empty path stays at the
    // root.
    while (node && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        node = Child(*node, rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    if (!node) {
        engine::Log::Error("template copy: no node {} in {}", nodePath, templatePath);
        return nullptr;
    }
    nlohmann::json copy = *node;
    // The copy's own prototypes come from the whole template's.
    if (const auto it = source->root().find("prototypes"); it != source->root().end()) copy["prototypes"] = *it;
    // The source node may be saved as hidden, but its copy must start out visible.
    copy["active"] = true;
    const auto part =
        engine::Template::FromJson(std::move(copy), std::string(templatePath) + "#" + std::string(nodePath));
    return engine::Instantiate(part, parent);
}

}  // namespace TemplateCopy
