// The command line of the game. Options whose subsystems arrive later are accepted (and say so
// in --help) so that scripts written today keep working.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace popdoll {

struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string assets;  ///< empty: the assets folder next to the executable's build tree
    std::string store;   ///< empty: the player's data folder
    std::optional<std::uint32_t> seed;
    std::optional<std::uint64_t> frames;  ///< quit after this many frames
    std::string script;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<int> autoplay;
    bool keepWeapon = false;  ///< with autoplay: the bot keeps its weapon (no offers, no shop)
    std::string report;
    std::string ads = "watch";
    bool cheat = false;
    std::string log;
    std::vector<std::string> sets;     ///< KEY=VALUE store presets
    std::vector<std::string> remotes;  ///< KEY=VALUE remote-configuration fields, over remote.json
    std::optional<int> viewDoll;
    bool demo = false;       ///< the engine's demo scene instead of the game
    std::string privacyUrl;  ///< the privacy-policy address; empty: the page shipped with the game
    std::string lang;        ///< "zh" or "en" for this run; empty: the stored or the system's language
};

/// Parse argv. Returns the options, or an exit code: 0 after --help, 2 after a bad option (one
/// line naming it has then been printed to stderr).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};
ParseResult ParseOptions(int argc, char** argv);

}  // namespace popdoll
