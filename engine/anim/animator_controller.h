// Animator controllers: the state machine an Animator runs. States play clips (named by
// resource path); transitions move between states on triggers and bool flags, from one state or
// from any state, optionally only once the current clip has played to an exit time, with an
// optional cross-fade. Controllers are shared resources read from JSON.
//
//   { "defaultState": "Idle",
//     "parameters": { "Idle": "trigger", "Shot": "trigger", "Death": "bool" },
//     "states": [ { "name": "Idle", "clip": "Anim/Doll/Idle", "speed": 1 },
//                 { "name": "Death", "clip": "Anim/Doll/Death" } ],
//     "transitions": [
//       { "from": "Any", "to": "Death", "conditions": [ { "param": "Death", "value": true } ], "blend": 0.2 },
//       { "from": "Any", "to": "Idle", "conditions": [ { "param": "Idle" } ] },
//       { "from": "Shot", "to": "Idle", "exitTime": 1 } ] }
//
// A condition on a trigger holds while the trigger is set (taking the transition resets it); on
// a bool it holds when the flag equals "value" (default true). "from" left out or "Any" makes an
// any-state transition; those are checked first, in file order, and do not re-enter the state
// they lead to unless "toSelf" is true. "exitTime" is a fraction of the clip's length.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class ParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
};

struct AnimatorCondition {
    int parameter = 0;  ///< index into parameters
    bool value = true;  ///< bools: the value that satisfies it; triggers: always true
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  ///< state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  ///< normalised clip time before which it cannot be taken
    float blend = 0;                ///< cross-fade seconds
    bool toSelf = false;            ///< an any-state transition may restart the state it is in
};

struct AnimatorState {
    std::string name;
    std::string clipPath;
    std::shared_ptr<AnimationClip> clip;  ///< null when the state plays nothing
    float speed = 1;
};

class AnimatorController {
public:
    /// A controller from its JSON, loading its clips through Resources; null and one error line
    /// when it cannot be used (no states, unknown default state). Bad transitions, conditions and
    /// missing clips are logged and skipped.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, std::string name,
                                                        const std::string& fileForLog);

    int FindState(std::string_view name) const;      ///< index or −1
    int FindParameter(std::string_view name) const;  ///< index or −1

    std::string name;  ///< the resource path it was loaded from
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  ///< any-state ones first, each group in file order
    int defaultState = 0;
};

}  // namespace engine
