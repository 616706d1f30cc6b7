#include "engine/anim/anim_registry.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/puppet_master.h"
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

void ReadPuppet(PuppetMaster& puppet, const nlohmann::json& j, TemplateContext& ctx) {
    PuppetMaster::Settings& s = puppet.settings;
    s.pinWeight = math::Clamp01(json_read::Float(j, "pinWeight", s.pinWeight));
    s.pinPow = std::max(0.0f, json_read::Float(j, "pinPow", s.pinPow));
    s.pinSpring = std::max(0.0f, json_read::Float(j, "pinSpring", s.pinSpring));
    s.pinDamper = std::max(0.0f, json_read::Float(j, "pinDamper", s.pinDamper));
    s.muscleWeight = math::Clamp01(json_read::Float(j, "muscleWeight", s.muscleWeight));
    s.muscleSpring = std::max(0.0f, json_read::Float(j, "muscleSpring", s.muscleSpring));
    s.muscleDamper = std::max(0.0f, json_read::Float(j, "muscleDamper", s.muscleDamper));
    const auto muscles = j.find("muscles");
    if (muscles == j.end() || !muscles->is_array()) return;
    for (const nlohmann::json& m : *muscles) {
        const std::string jointPath = json_read::String(m, "joint");
        const std::string targetPath = json_read::String(m, "target");
        const float pinWeight = math::Clamp01(json_read::Float(m, "pinWeight", 1));
        const float muscleWeight = math::Clamp01(json_read::Float(m, "muscleWeight", 1));
        const bool support = json_read::Bool(m, "support", false);
        // Once the whole tree exists; a joint path that names nothing is logged by the context.
        // The context outlives its deferred callbacks: they run before Instantiate returns.
        const Ref<PuppetMaster> alive(&puppet);
        ctx.ResolveLater(
            jointPath, [alive, &ctx, jointPath, targetPath, pinWeight, muscleWeight, support](GameObject* joint) {
                if (!joint || !alive) return;
                GameObject* target = ctx.Find(targetPath);
                if (!target) {
                    ctx.Warn(*alive->gameObject(),
                             "muscle '" + jointPath + "': target '" + targetPath + "' names no object; muscle skipped");
                    return;
                }
                alive->AddMuscle(joint, target->transform(), pinWeight, muscleWeight, support);
            });
    }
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
    ComponentRegistry::Register<PuppetMaster>("PuppetMaster", ReadPuppet);
}

}  // namespace engine
