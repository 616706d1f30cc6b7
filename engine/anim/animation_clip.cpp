/*
 * Turns clip JSON into curves and events sorted by time, and samples a curve at a given time.
 * FromJson builds the clip: it reads the clip-wide settings, then each curve through ReadKey and
 * ReadInterpolation, then the events, and takes the latest time seen as the default length. A bad
 * curve or event is logged and dropped while the rest of the clip still loads; only a root that
 * isn't an object gives null. Sample relies on the key order set up here, so keys added by other
 * means must be sorted by time as well.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/template.h"
#include "engine/base/log.h"

namespace engine {
namespace {

using json = nlohmann::json;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// [t, x, y, z] or {"time": t, "value": [x, y, z]}; false when it is neither.
bool ReadKey(const json& j, ClipKey& key) {
    // The short form needs exactly four numbers. On failure key may be partly filled, so callers
    // must discard it.
    if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](const json& n) { return n.is_number(); })) {
        key.time = j[0].get<float>();
        key.value = {j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    } else if (j.is_object() && j.contains("time") && j["time"].is_number()) {
        key.time = j["time"].get<float>();
        const auto v = j.find("value");
        // The shape is checked before Vec3 is called, so that a malformed value rejects the key
        // instead of quietly becoming the zero fallback.
        if (v == j.end() || !v->is_array() || v->size() != 3) return false;
        if (!std::all_of(v->begin(), v->end(), [](const json& n) { return n.is_number(); })) return false;
        key.value = json_read::Vec3(j, "value", Vector3(0));
    } else {
        return false;
    }
    return std::isfinite(key.time) && key.time >= 0 && Finite(key.value);
}

// Leaves out untouched when the setting is absent or unknown, so the caller's preset value acts as
// the default; only an unknown word returns false.
bool ReadInterpolation(const json& j, Interpolation& out) {
    const std::string text = json_read::String(j, "interpolation", "");
    if (text.empty()) return true;
    if (text == "linear") {
        out = Interpolation::Linear;
    } else if (text == "smooth") {
        out = Interpolation::Smooth;
    } else {
        return false;
    }
    return true;
}

// Slope at key i for a smooth curve: through the neighbours, flat at the ends (so a clip eases
// in and out of its first and last pose).
Vector3 Slope(const std::vector<ClipKey>& k, std::size_t i) {
    if (i == 0 || i + 1 >= k.size()) return Vector3(0);
    const float span = k[i + 1].time - k[i - 1].time;
    // With keys at times 0, 1 and 3 and x values 0, 2 and 6, the slope at the middle key is (6 -
    // 0) / 3 = 2 per second. Neighbours at the same time would divide by zero, so they give a flat
    // slope.
    return span > 0 ? (k[i + 1].value - k[i - 1].value) / span : Vector3(0);
}

}  // namespace

Vector3 ClipCurve::Sample(float t) const {
    if (keys.empty()) return Vector3(0);
    // Outside the keys the curve holds its first or last value. A curve with a single key is
    // constant for the same reason.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so with t strictly between the end times both i and i + 1
    // are valid. Where keys share a time the last of them wins: for times 0, 1, 1, 2 and t = 1,
    // next is index 3 and i is 2, which makes a sudden step possible.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    // u is the fraction of the way from a to b. Between keys at 1 and 3 with x values 10 and 20, t
    // = 1.5 gives u = 0.25 and a linear x of 12.5.
    const float u = (t - a.time) / dt;
    if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite between the two keys.
    const float u2 = u * u, u3 = u2 * u;
    // h00 and h01 weigh the two values, h10 and h11 the two slopes. Slopes are per second while u
    // runs from 0 to 1, hence the factor dt. With only two keys both slopes are zero, and u = 0.25
    // moves about 0.156 of the way instead of a quarter.
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    return h00 * a.value + h10 * dt * Slope(keys, i) + h01 * b.value + h11 * dt * Slope(keys, i + 1);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, std::string name, const std::string& fileForLog) {
    if (!j.is_object()) {
        Log::Error("animation clip {} is not a JSON object; not loaded", fileForLog);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->loop = json_read::Bool(j, "loop", false);
    clip->relative = json_read::Bool(j, "relative", false);
    Interpolation clipInterpolation = Interpolation::Linear;
    if (!ReadInterpolation(j, clipInterpolation)) {
        Log::Error("animation clip {}: interpolation '{}' is neither linear nor smooth; linear used", fileForLog,
                   json_read::String(j, "interpolation"));
    }
    // Grows only with curves and events that are accepted, so skipped ones don't lengthen the
    // clip.
    float lastTime = 0;
    if (const auto curves = j.find("curves"); curves != j.end() && curves->is_array()) {
        for (std::size_t c = 0; c < curves->size(); ++c) {
            const json& node = (*curves)[c];
            ClipCurve curve;
            curve.path = json_read::String(node, "path", "");
            // Set before the curve's own setting is read, so a curve that names none, or an
            // unknown one, follows the clip.
            curve.interpolation = clipInterpolation;
            const std::string property = json_read::String(node, "property", "");
            if (property == "position") {
                curve.property = ClipProperty::Position;
            } else if (property == "rotation") {
                curve.property = ClipProperty::Rotation;
            } else if (property == "scale") {
                curve.property = ClipProperty::Scale;
            } else {
                Log::Error(
                    "animation clip {}: curve {} ('{}') has property '{}', not position, rotation or scale; "
                    "curve skipped",
                    fileForLog, c, curve.path, property);
                continue;
            }
            if (!ReadInterpolation(node, curve.interpolation)) {
                Log::Error("animation clip {}: curve {} ('{}') has an unknown interpolation; the clip's used",
                           fileForLog, c, curve.path);
            }
            // An empty key list is refused, which is what lets keys.back() be read below. One bad
            // key drops the whole curve, not just that key.
            bool keysOk = node.contains("keys") && node["keys"].is_array() && !node["keys"].empty();
            if (keysOk) {
                for (const json& k : node["keys"]) {
                    ClipKey key;
                    if (!ReadKey(k, key)) {
                        keysOk = false;
                        break;
                    }
                    curve.keys.push_back(key);
                }
            }
            if (!keysOk) {
                Log::Error(
                    "animation clip {}: curve {} ('{}' {}) needs keys [time, x, y, z] with finite values, time "
                    ">= 0; curve skipped",
                    fileForLog, c, curve.path, property);
                continue;
            }
            // Keys may be listed in any order. The stable sort keeps file order among equal times,
            // and that order decides which value a step ends on.
            std::stable_sort(curve.keys.begin(), curve.keys.end(),
                             [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
            lastTime = std::max(lastTime, curve.keys.back().time);
            clip->curves.push_back(std::move(curve));
        }
    }
    if (const auto events = j.find("events"); events != j.end() && events->is_array()) {
        for (const json& node : *events) {
            ClipEvent e;
            // The -1 default makes an event without a time fail the check below.
            e.time = json_read::Float(node, "time", -1);
            e.function = json_read::String(node, "function", "");
            e.argument = json_read::String(node, "string", "");
            if (!std::isfinite(e.time) || e.time < 0 || e.function.empty()) {
                Log::Error("animation clip {}: an event needs a time >= 0 and a function; event skipped", fileForLog);
                continue;
            }
            // An event may lie past the last key: keys ending at 1.0 and an event at 1.2 give a
            // default length of 1.2.
            lastTime = std::max(lastTime, e.time);
            clip->events.push_back(std::move(e));
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    // A length in the file overrides the default, even if it is shorter than the last key or
    // event; nothing is trimmed to fit.
    clip->length = json_read::Float(j, "length", lastTime);
    if (!std::isfinite(clip->length) || clip->length < 0) {
        Log::Error("animation clip {}: length {} is not a time; {} used", fileForLog, clip->length, lastTime);
        clip->length = lastTime;
    }
    return clip;
}

}  // namespace engine
