#include "game/ui/script_gestures.h"

#include "engine/base/log.h"
#include "engine/platform/input.h"
#include "engine/platform/input_script.h"

namespace {

using engine::platform::ScriptCommand;
using engine::platform::ScriptVerb;

// The longest gesture: an hour of frames. Any longer is a mistake in the script, and the frame
// arithmetic stays far from overflowing.
constexpr std::uint64_t kMaxGestureFrames = 60 * 60 * 60;

// "" when args[first..] are numbers and the last is a frame count of 1..kMaxGestureFrames.
std::string CheckNumbers(const std::vector<std::string>& args, std::size_t points) {
    double v = 0;
    for (std::size_t i = 0; i < points; ++i)
        if (!engine::platform::ParseScriptNumber(args[i], v)) return "'" + args[i] + "' is not a number";
    std::uint64_t frames = 0;
    if (!engine::platform::ParseScriptFrame(args[points], frames) || frames == 0 || frames > kMaxGestureFrames)
        return "'" + args[points] + "' is not a number of frames (1 to " + std::to_string(kMaxGestureFrames) +
               ", an hour)";
    return {};
}

engine::Vector2 Point(const ScriptCommand& c, std::size_t i) {
    double x = 0, y = 0;
    engine::platform::ParseScriptNumber(c.args[i], x);
    engine::platform::ParseScriptNumber(c.args[i + 1], y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::uint64_t Frames(const ScriptCommand& c, std::size_t i) {
    std::uint64_t frames = 0;
    engine::platform::ParseScriptFrame(c.args[i], frames);
    return frames;
}

void Push(const ScriptCommand& c, engine::PointerPhase phase, engine::Vector2 at) {
    if (!engine::Input::PushPointer(phase, at))
        engine::Log::Warning(
            "script line {}: '{}' {}; ignored", c.line, c.verb,
            phase == engine::PointerPhase::Down ? "while the finger is already down" : "after the finger was lifted");
}

// One step of a stroke: the drag of frame `k`, which books the next step, or the lift after the
// last one. Only one step is ever waiting, however long the stroke.
void StrokeStep(const ScriptCommand& c, engine::platform::InputScript& script, engine::Vector2 from, engine::Vector2 to,
                std::uint64_t frames, std::uint64_t k) {
    script.Defer(c.frame + k, [c, &script, from, to, frames, k] {
        const float t = static_cast<float>(k) / static_cast<float>(frames);
        Push(c, engine::PointerPhase::Drag, from + (to - from) * t);
        if (k < frames)
            StrokeStep(c, script, from, to, frames, k + 1);
        else
            Push(c, engine::PointerPhase::Up, to);
    });
}

}  // namespace

void RegisterGestureVerbs() {
    engine::platform::InputScript::RegisterVerb(
        "hold", ScriptVerb{"X Y FRAMES", 3, 3, [](const std::vector<std::string>& a) { return CheckNumbers(a, 2); },
                           [](const ScriptCommand& c, engine::platform::InputScript& script) {
                               const engine::Vector2 at = Point(c, 0);
                               Push(c, engine::PointerPhase::Down, at);
                               script.Defer(c.frame + Frames(c, 2), [c, at] { Push(c, engine::PointerPhase::Up, at); });
                           }});
    engine::platform::InputScript::RegisterVerb(
        "stroke",
        ScriptVerb{"X1 Y1 X2 Y2 FRAMES", 5, 5, [](const std::vector<std::string>& a) { return CheckNumbers(a, 4); },
                   [](const ScriptCommand& c, engine::platform::InputScript& script) {
                       const engine::Vector2 from = Point(c, 0);
                       const engine::Vector2 to = Point(c, 2);
                       const std::uint64_t frames = Frames(c, 4);
                       Push(c, engine::PointerPhase::Down, from);
                       StrokeStep(c, script, from, to, frames, 1);
                   }});
}
