/*
 * Turns controller JSON into the index-based tables an animator runs on. FromJson reads parameters
 * first, then states with their clips, then the default state, and transitions last, because
 * ReadTransition resolves names to indexes through FindState and FindParameter. Those indexes are
 * stored, so neither table may be reordered or shortened afterwards. A bad entry is logged and
 * left out, while a missing state list or default state rejects the whole controller.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"

namespace engine {
namespace {

using json = nlohmann::json;

// One transition from its node; false (after logging why) when it cannot be used.
bool ReadTransition(const AnimatorController& c, const json& node, std::size_t index, const std::string& file,
                    AnimatorTransition& t) {
    const std::string from = json_read::String(node, "from", "Any");
    const std::string to = json_read::String(node, "to", "");
    if (from != "Any") {
        t.from = c.FindState(from);
        // The not-found index equals kAnyState, so without this return a misspelt state name would
        // become a transition from any state.
        if (t.from < 0) {
            Log::Error("animator controller {}: transition {} starts at unknown state '{}'; skipped", file, index,
                       from);
            return false;
        }
    }
    t.to = c.FindState(to);
    if (t.to < 0) {
        Log::Error("animator controller {}: transition {} leads to unknown state '{}'; skipped", file, index, to);
        return false;
    }
    if (const auto conditions = node.find("conditions"); conditions != node.end() && conditions->is_array()) {
        for (const json& cond : *conditions) {
            const std::string param = json_read::String(cond, "param", "");
            const int p = c.FindParameter(param);
            // One unknown parameter drops the whole transition; leaving out just that condition
            // would let it fire more readily than written.
            if (p < 0) {
                Log::Error("animator controller {}: transition {} tests unknown parameter '{}'; skipped", file, index,
                           param);
                return false;
            }
            const bool trigger = c.parameters[p].type == ParameterType::Trigger;
            // A trigger's "value" is ignored, since its condition can only wait for the trigger to
            // be set.
            t.conditions.push_back({p, trigger ? true : json_read::Bool(cond, "value", true)});
        }
    }
    if (const auto exit = node.find("exitTime"); exit != node.end() && exit->is_number()) {
        // Negative values become 0, due at once. Values above 1 are kept: 2 waits for twice the
        // clip's length, as the animator's clock is not wrapped.
        t.exitTime = std::max(0.0f, exit->get<float>());
    }
    // An empty condition list holds, so without an exit time either, this transition would qualify
    // at every check.
    if (t.conditions.empty() && !t.exitTime) {
        Log::Error("animator controller {}: transition {} to '{}' has neither conditions nor an exit time; skipped",
                   file, index, to);
        return false;
    }
    const float blend = json_read::Float(node, "blend", 0);
    t.blend = std::isfinite(blend) ? std::max(0.0f, blend) : 0.0f;
    t.toSelf = json_read::Bool(node, "toSelf", false);
    return true;
}

}  // namespace

// Linear search for the first match. FromJson also calls it while states are being added, to
// reject duplicates, so loaded names are unique.
int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, std::string controllerName,
                                                                 const std::string& file) {
    if (!j.is_object()) {
        Log::Error("animator controller {} is not a JSON object; not loaded", file);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(controllerName);
    if (const auto params = j.find("parameters"); params != j.end() && params->is_object()) {
        // nlohmann's default object iterates sorted by key, so parameter indexes follow name
        // order, not file order.
        for (const auto& [paramName, type] : params->items()) {
            const std::string kind = type.is_string() ? type.get<std::string>() : "";
            if (kind != "bool" && kind != "trigger") {
                Log::Error("animator controller {}: parameter '{}' has type '{}', not bool or trigger; skipped", file,
                           paramName, kind);
                continue;
            }
            c->parameters.push_back({paramName, kind == "bool" ? ParameterType::Bool : ParameterType::Trigger});
        }
    }
    if (const auto states = j.find("states"); states != j.end() && states->is_array()) {
        for (const json& node : *states) {
            AnimatorState s;
            s.name = json_read::String(node, "name", "");
            // The first state of a name wins; a later one is dropped, so a name leads to one
            // index.
            if (s.name.empty() || c->FindState(s.name) >= 0) {
                Log::Error("animator controller {}: a state needs a name of its own ('{}'); skipped", file, s.name);
                continue;
            }
            s.clipPath = json_read::String(node, "clip", "");
            s.speed = json_read::Float(node, "speed", 1);
            // A negative speed passes this check, but the animator's step then advances by 0 and
            // holds the start of the clip.
            if (!std::isfinite(s.speed)) s.speed = 1;
            if (!s.clipPath.empty()) {
                s.clip = Resources::Load<AnimationClip>(s.clipPath);
                // The state is kept without a clip so that transitions naming it still resolve.
                // The animator treats its length as 0, which makes any exit time due at once.
                if (!s.clip) {
                    Log::Error(
                        "animator controller {}: state '{}' names clip '{}', which does not load; the state "
                        "plays nothing",
                        file, s.name, s.clipPath);
                }
            }
            c->states.push_back(std::move(s));
        }
    }
    // Must come before the default is read, which takes the front state when "defaultState" is
    // left out.
    if (c->states.empty()) {
        Log::Error("animator controller {} has no states; not loaded", file);
        return nullptr;
    }
    const std::string defaultName = json_read::String(j, "defaultState", c->states.front().name);
    c->defaultState = c->FindState(defaultName);
    if (c->defaultState < 0) {
        Log::Error("animator controller {}: default state '{}' is not one of its states; not loaded", file,
                   defaultName);
        return nullptr;
    }
    if (const auto transitions = j.find("transitions"); transitions != j.end() && transitions->is_array()) {
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            // A new object for each node, because a rejected read may leave it partly filled.
            AnimatorTransition t;
            if (ReadTransition(*c, (*transitions)[i], i, file, t)) c->transitions.push_back(std::move(t));
        }
    }
    // The animator takes the first match, so this order is priority. The partition must be stable
    // to keep file order within each group: Idle, Any 1, Shot, Any 2 becomes Any 1, Any 2, Idle,
    // Shot.
    std::stable_partition(c->transitions.begin(), c->transitions.end(),
                          [](const AnimatorTransition& t) { return t.from == AnimatorTransition::kAnyState; });
    return c;
}

}  // namespace engine
