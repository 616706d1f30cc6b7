#include "engine/anim/anim_registry.h"

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Parse a JSON resource file with one error line (file, line, column, reason) when malformed.
template <typename T>
std::shared_ptr<T> LoadJson(const std::filesystem::path& file, std::string_view path, const char* what) {
    const auto text = ReadFileText(file);
    if (!text) {
        Log::Error("{} {} can't be read; not loaded", what, file.string());
        return nullptr;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("{} {} is malformed (byte {}): {}; not loaded", what, file.string(), e.byte, e.what());
        return nullptr;
    }
    return T::FromJson(json, std::string(path), file.string());
}

void ReadAnimator(Animator& animator, const nlohmann::json& j, TemplateContext& ctx) {
    animator.speed = json_read::Float(j, "speed", 1);
    animator.SetEnabled(json_read::Bool(j, "enabled", true));
    const std::string path = json_read::String(j, "controller", "");
    if (path.empty()) return;  // an animator without a controller is a valid, idle one
    auto controller = Resources::Load<AnimatorController>(path);
    if (!controller) {
        ctx.Warn(*animator.gameObject(), "animator controller '" + path + "' not found; the animator has none");
        return;
    }
    animator.SetController(std::move(controller));
}

}  // namespace

void RegisterAnimAssets() {
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<AnimationClip>({".json"}, [](const std::filesystem::path& file, std::string_view path) {
        return LoadJson<AnimationClip>(file, path, "animation clip");
    });
    Resources::RegisterLoader<AnimatorController>(
        {".json"}, [](const std::filesystem::path& file, std::string_view path) {
            return LoadJson<AnimatorController>(file, path, "animator controller");
        });
    ComponentRegistry::Register<Animator>("Animator", ReadAnimator);
}

}  // namespace engine
