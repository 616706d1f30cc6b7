// Animation clips: keyed local positions, rotations (Euler degrees) and scales of bones named by
// their path below the animated object, plus events at times. Clips are resources read from
// JSON and shared by every animator that plays them; they hold no scene state.
//
//   { "length": 1.0, "loop": true, "interpolation": "smooth", "relative": false,
//     "curves": [ { "path": "Hips/Spine", "property": "rotation",
//                   "keys": [[0, 0, 0, 0], {"time": 0.5, "value": [10, 0, 0]}] } ],
//     "events": [ { "time": 1.0, "function": "CallBack", "string": "DeathOver" } ] }
//
// "path" "" is the animated object itself. A key is [time, x, y, z] or {"time", "value"}.
// "interpolation" (clip-wide or per curve) is "linear" or "smooth" (a curve through the keys
// with eased ends). With "relative" the values are offsets from each bone's pose when it was
// bound: added to the position, applied after the rotation, multiplied into the scale. "length"
// defaults to the time of the last key or event.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale };
enum class Interpolation { Linear, Smooth };

struct ClipKey {
    float time = 0;  ///< seconds from the clip's start
    Vector3 value{0};
};

struct ClipCurve {
    std::string path;  ///< bone path below the animated object; "" is the object itself
    ClipProperty property = ClipProperty::Rotation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<ClipKey> keys;  ///< at least one, sorted by time

    /// The value at time t (before the first key: the first; after the last: the last).
    Vector3 Sample(float t) const;
};

struct ClipEvent {
    float time = 0;        ///< seconds from the clip's start
    std::string function;  ///< message method called on the animated object's behaviours
    std::string argument;  ///< the message's text ("string" in the file)
};

class AnimationClip {
public:
    /// A clip from its JSON; null and one error line naming file and problem when malformed.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, std::string name,
                                                   const std::string& fileForLog);

    std::string name;  ///< the resource path it was loaded from
    float length = 0;  ///< seconds
    bool loop = false;
    bool relative = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  ///< sorted by time
};

}  // namespace engine
