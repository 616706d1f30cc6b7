// Timed input scripts (--script FILE): one command a line, "FRAME VERB ARGS…", '#' starts a
// comment. Verbs live in one table: the platform registers down, drag, up, tap (down, and up on
// the next frame) and key (pressed, released on the next frame); other modules add theirs (the UI
// adds "click WINDOW:PATH") before a script is parsed. Parsing checks every line, so a bad one is
// reported with its line number before the run starts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

struct ScriptCommand {
    std::uint64_t frame = 0;  ///< see CurrentFrameIndex(): the first frame is 0
    std::string verb;
    std::vector<std::string> args;
    int line = 0;  ///< 1-based line in the script
};

struct ScriptError {
    int line = 0;
    std::string message;
};

class InputScript;

struct ScriptVerb {
    std::string usage;  ///< arguments as shown in messages, e.g. "X Y"
    int minArgs = 0;
    int maxArgs = 0;
    /// Check the arguments; "" when they are fine, else what is wrong with them.
    std::function<std::string(const std::vector<std::string>& args)> validate;
    /// Carry the command out at its frame; may defer work to later frames through the script.
    std::function<void(const ScriptCommand& command, InputScript& script)> run;
};

class InputScript {
public:
    /// Add or replace a verb in the table every script is parsed with.
    static void RegisterVerb(const std::string& name, ScriptVerb verb);
    static bool HasVerb(std::string_view name);
    static std::vector<std::string> VerbNames();

    /// Parse a whole script; false when any line is malformed (see errors()).
    bool Parse(std::string_view text, std::string sourceName = "script");
    /// Read and parse a file; a folder or an unreadable file is one error at line 0.
    bool Load(const std::string& path);

    const std::vector<ScriptError>& errors() const { return errors_; }
    /// "FILE:LINE: message" for each error, one a line.
    std::string ErrorReport() const;
    /// Commands in the order they run (by frame, then line).
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    /// The last frame at which the script does anything (0 when empty).
    std::uint64_t lastFrame() const;

    /// Run the commands and deferred work due at this frame (and any still due from before).
    void RunFrame(std::uint64_t frame);
    /// Do work at a later frame (a tap's lift). Work due at the same frame runs in the order given.
    void Defer(std::uint64_t frame, std::function<void()> work);
    /// Work deferred and not yet run.
    std::size_t deferredCount() const { return deferred_.size(); }

private:
    std::string source_ = "script";
    std::vector<ScriptError> errors_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    /// By frame; a multimap keeps the order of insertion among equal frames.
    std::multimap<std::uint64_t, std::function<void()>> deferred_;
};

/// Parse a number as scripts write them; false when the whole text is not one.
bool ParseScriptNumber(std::string_view text, double& out);
bool ParseScriptFrame(std::string_view text, std::uint64_t& out);

}  // namespace engine::platform
