/*
 * Connects the animation classes to the asset system, so that clips and controllers load from JSON
 * and templates can carry Animator and PuppetMaster components. RegisterAnimAssets installs two
 * resource loaders, which share LoadJson, and two component readers. A reader copies plain fields
 * through a field table and then handles what a table can't: the animator's controller, fetched
 * through Resources, and the puppet's muscles, which refer to other objects and so wait until the
 * tree is complete. A bad reference is reported and left out, while the rest of the component
 * keeps its settings.
 */
#include "engine/anim/anim_registry.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/puppet_master.h"
#include "engine/assets/field_table.h"
#include "engine/assets/resources.h"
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
        // parse throws on malformed text; catching it here turns a bad file into a logged null
        // instead of an exception in whoever asked for the resource.
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Error("{} {} is malformed (byte {}): {}; not loaded", what, file.string(), e.byte, e.what());
        return nullptr;
    }
    // The resource path becomes the asset's name, while the full file path serves only for log
    // messages. FromJson may itself return null when the JSON has the wrong shape.
    return T::FromJson(json, std::string(path), file.string());
}

// Maps JSON keys to members; "enabled" goes through its setter, so switching it does whatever
// SetEnabled does rather than writing a bare flag.
const FieldTable<Animator> kAnimator = {
    {"speed", &Animator::speed, 1.0f},
    {"enabled", &Animator::SetEnabled, true},
};

void ReadAnimator(Animator& animator, const nlohmann::json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    kAnimator.Read(animator, j, values);
    const std::string path = values.String(j, "controller");
    if (path.empty()) return;  // an animator without a controller is a valid, idle one
    auto controller = Resources::Load<AnimatorController>(path);
    // A missing controller is only a warning: speed and enabled have already been applied, and the
    // animator stays without a controller.
    if (!controller) {
        ctx.Warn(*animator.gameObject(), "animator controller '" + path + "' not found; the animator has none");
        return;
    }
    animator.SetController(std::move(controller));
}

const FieldTable<PuppetMaster::Settings> kPuppet = {
    {"pinWeight", &PuppetMaster::Settings::pinWeight},       {"pinPow", &PuppetMaster::Settings::pinPow},
    {"pinSpring", &PuppetMaster::Settings::pinSpring},       {"pinDamper", &PuppetMaster::Settings::pinDamper},
    {"muscleWeight", &PuppetMaster::Settings::muscleWeight}, {"muscleSpring", &PuppetMaster::Settings::muscleSpring},
    {"muscleDamper", &PuppetMaster::Settings::muscleDamper},
};

// Settings are read and brought into range first, then each muscle is queued. The muscles are
// added later, from the callbacks, so the puppet has none of them yet when this returns.
void ReadPuppet(PuppetMaster& puppet, const nlohmann::json& j, TemplateContext& ctx) {
    const ValueReader values = ctx.Values();
    PuppetMaster::Settings& s = puppet.settings;
    kPuppet.Read(s, j, values);
    // Weights are fractions; springs, dampers and the pin power are never negative.
    s.pinWeight = math::Clamp01(s.pinWeight);
    s.muscleWeight = math::Clamp01(s.muscleWeight);
    // The loop goes over pointers so that the corrected values land in the settings themselves: a
    // pinSpring of -5 becomes 0.
    for (float* v : {&s.pinPow, &s.pinSpring, &s.pinDamper, &s.muscleSpring, &s.muscleDamper}) *v = std::max(0.0f, *v);
    const nlohmann::json* muscles = values.Array(j, "muscles");
    if (!muscles) return;
    const ValueReader muscleValues = values.Part("muscles[]");
    for (const nlohmann::json& m : *muscles) {
        const std::string jointPath = muscleValues.String(m, "joint");
        const std::string targetPath = muscleValues.String(m, "target");
        // A muscle that gives no weight gets the full 1, and one that gives 1.5 is clamped to 1.
        const float pinWeight = math::Clamp01(muscleValues.Float(m, "pinWeight", 1));
        const float muscleWeight = math::Clamp01(muscleValues.Float(m, "muscleWeight", 1));
        const bool support = muscleValues.Bool(m, "support", false);
        // Once the whole tree exists; a joint path that names nothing is logged by the context.
        // The context outlives its deferred callbacks: they run before Instantiate returns.
        const Ref<PuppetMaster> alive(&puppet);
        // The strings and weights are captured by value because the loop's locals are gone by the
        // time the callback runs.
        ctx.ResolveLater(
            jointPath, [alive, &ctx, jointPath, targetPath, pinWeight, muscleWeight, support](GameObject* joint) {
                // joint is null when its path named nothing, and alive is empty if the puppet was
                // destroyed in the meantime.
                if (!joint || !alive) return;
                // The target is looked up here and not while reading, because it too may be an
                // object created later in the tree.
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
    // Both loaders take ".json", so the requested resource type, not the extension, decides how a
    // file is parsed.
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
