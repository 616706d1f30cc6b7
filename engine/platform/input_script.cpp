// The script parser, the verb table and the built-in pointer and key verbs.
#include "engine/platform/input_script.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/log.h"
#include "engine/platform/input.h"

namespace engine::platform {
namespace {

// Reads two arguments without checking that they exist; Parse compares the count with minArgs
// before it calls a validator.
std::string CheckPoint(const std::vector<std::string>& args) {
    double v = 0;
    for (std::size_t i = 0; i < 2; ++i)
        if (!ParseScriptNumber(args[i], v)) return "'" + args[i] + "' is not a number";
    return "";
}

// The parse results can be ignored because CheckPoint accepted the same two strings when the
// script was parsed.
Vector2 Point(const ScriptCommand& command) {
    double x = 0, y = 0;
    ParseScriptNumber(command.args[0], x);
    ParseScriptNumber(command.args[1], y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// A transition that Input refuses is logged with its script line, and the script carries on.
void Pointer(const ScriptCommand& command, PointerPhase phase) {
    if (!Input::PushPointer(phase, Point(command)))
        Log::Warning("script line {}: '{}' {}; ignored", command.line, command.verb,
                     phase == PointerPhase::Down ? "while the finger is already down" : "without the finger down");
}

// The built-in verbs are filled in on the first call, whoever makes it, so a verb registered later
// under the same name replaces the built-in one. The transparent comparator lets HasVerb look up a
// string_view without building a string.
std::map<std::string, ScriptVerb, std::less<>>& Verbs() {
    static std::map<std::string, ScriptVerb, std::less<>> verbs = [] {
        std::map<std::string, ScriptVerb, std::less<>> table;
        auto pointerVerb = [](PointerPhase phase) {
            return ScriptVerb{"X Y", 2, 2, CheckPoint,
                              [phase](const ScriptCommand& c, InputScript&) { Pointer(c, phase); }};
        };
        table["down"] = pointerVerb(PointerPhase::Down);
        table["drag"] = pointerVerb(PointerPhase::Drag);
        table["up"] = pointerVerb(PointerPhase::Up);
        // A tap is a finger down for one frame, as short as a real tap gets.
        table["tap"] = ScriptVerb{"X Y", 2, 2, CheckPoint, [](const ScriptCommand& c, InputScript& script) {
                                      Pointer(c, PointerPhase::Down);
                                      // A tap at frame 10 presses now and lifts at frame 11. The
                                      // command is captured by value because the work runs after
                                      // this call has returned.
                                      script.Defer(c.frame + 1, [c] { Pointer(c, PointerPhase::Up); });
                                  }};
        table["key"] = ScriptVerb{"NAME", 1, 1,
                                  [](const std::vector<std::string>& args) -> std::string {
                                      if (SDL_GetKeyFromName(args[0].c_str()) == SDLK_UNKNOWN)
                                          return "'" + args[0] + "' is not a key name";
                                      return "";
                                  },
                                  [](const ScriptCommand& c, InputScript& script) {
                                      // Going through the key code and back turns the script's
                                      // spelling into SDL's own, so "escape" is queued as
                                      // "Escape". The name is copied into a string because SDL may
                                      // reuse its buffer on the next call.
                                      const std::string name = SDL_GetKeyName(SDL_GetKeyFromName(c.args[0].c_str()));
                                      Input::PushKey({name, true, false});
                                      script.Defer(c.frame + 1, [name] { Input::PushKey({name, false, false}); });
                                  }};
        return table;
    }();
    return verbs;
}

}  // namespace

// from_chars does not take a leading plus, so one is removed first. It does accept "inf" and
// "nan", which the isfinite test refuses, and "12px" fails because text is left over.
bool ParseScriptNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// The target is unsigned, so "-1" fails, as do "+3", "3.5" and a number beyond 64 bits.
bool ParseScriptFrame(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

void InputScript::RegisterVerb(const std::string& name, ScriptVerb verb) {
    Verbs()[name] = std::move(verb);
}
bool InputScript::HasVerb(std::string_view name) {
    return Verbs().find(name) != Verbs().end();
}
std::vector<std::string> InputScript::VerbNames() {
    std::vector<std::string> names;
    for (const auto& entry : Verbs()) names.push_back(entry.first);
    return names;
}

// Starts from a clean state, so one object can parse again. A bad line is recorded and skipped,
// which lets one pass report the errors of the whole script; the good lines stay in commands()
// even when the result is false.
bool InputScript::Parse(std::string_view text, std::string sourceName) {
    source_ = std::move(sourceName);
    errors_.clear();
    commands_.clear();
    deferred_.clear();
    next_ = 0;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The comment is cut before the line is split into words, so a '#' ends the line even
        // inside an argument.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        auto fail = [&](std::string message) { errors_.push_back({number, std::move(message)}); };
        ScriptCommand command;
        command.line = number;
        if (!ParseScriptFrame(tokens[0], command.frame)) {
            fail("'" + tokens[0] + "' is not a frame number (expected FRAME VERB ...)");
            continue;
        }
        if (tokens.size() < 2) {
            fail("frame " + tokens[0] + " has no action");
            continue;
        }
        command.verb = tokens[1];
        auto verb = Verbs().find(command.verb);
        if (verb == Verbs().end()) {
            std::string known;
            for (const std::string& name : VerbNames()) known += (known.empty() ? "" : ", ") + name;
            fail("unknown action '" + command.verb + "' (known: " + known + ")");
            continue;
        }
        command.args.assign(tokens.begin() + 2, tokens.end());
        const int count = static_cast<int>(command.args.size());
        // The count is checked before validate runs, because validators index the arguments
        // directly. "10 tap 100" stops here with one argument where two are needed.
        if (count < verb->second.minArgs || count > verb->second.maxArgs) {
            fail("'" + command.verb + "' takes " + verb->second.usage + ", got " + std::to_string(count) +
                 " argument(s)");
            continue;
        }
        if (verb->second.validate) {
            const std::string problem = verb->second.validate(command.args);
            if (!problem.empty()) {
                fail("'" + command.verb + "': " + problem);
                continue;
            }
        }
        commands_.push_back(std::move(command));
    }
    // The sort is stable, so commands for the same frame keep their line order, and lines may be
    // written out of frame order. RunFrame relies on this order to stop at the first command not
    // yet due.
    std::stable_sort(commands_.begin(), commands_.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    return errors_.empty();
}

bool InputScript::Load(const std::string& path) {
    // Drops what an earlier script left behind, so a failed load has nothing to run.
    const auto fail = [&](std::string message) {
        source_ = path;
        commands_.clear();
        deferred_.clear();
        errors_ = {{0, std::move(message)}};
        return false;
    };
    // A folder opens as a stream on some systems and then reads as nothing: an empty script.
    std::error_code ec;
    // The error_code overload does not throw; a path that does not exist falls through to the open
    // below and fails there.
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a script file");
    std::ifstream in(path);
    if (!in) return fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("cannot be read");
    return Parse(text.str(), path);
}

std::string InputScript::ErrorReport() const {
    std::string out;
    for (const ScriptError& e : errors_) out += source_ + ":" + std::to_string(e.line) + ": " + e.message + "\n";
    return out;
}

// The commands are sorted, so the last one has the highest frame. Deferred work is not looked at:
// a tap at frame 20 gives 20, though its lift is due at 21.
std::uint64_t InputScript::lastFrame() const {
    return commands_.empty() ? 0 : commands_.back().frame;
}

void InputScript::Defer(std::uint64_t frame, std::function<void()> work) {
    deferred_.emplace(frame, std::move(work));
}

// Expects frame numbers that do not go back. If calls jump from 10 to 13, whatever was due at 11
// and 12 runs at 13, deferred work first.
void InputScript::RunFrame(std::uint64_t frame) {
    // Work deferred from earlier frames first: a tap's lift comes before the next frame's press.
    // Taken out in one go (work may defer more), so many lifts on one frame cost no more each.
    const auto end = deferred_.upper_bound(frame);
    std::vector<std::function<void()>> due;
    for (auto it = deferred_.begin(); it != end; ++it) due.push_back(std::move(it->second));
    // The due entries leave the map before any of them runs, so work may call Defer freely.
    // Something deferred to this same frame while running waits for the next RunFrame call.
    deferred_.erase(deferred_.begin(), end);
    for (auto& work : due) work();
    while (next_ < commands_.size() && commands_[next_].frame <= frame) {
        // The index moves on before the verb runs, so each command is started once.
        const ScriptCommand& command = commands_[next_++];
        auto verb = Verbs().find(command.verb);
        if (verb != Verbs().end() && verb->second.run) verb->second.run(command, *this);
    }
}

}  // namespace engine::platform
