/*
 * Turns the command line into an Options value, or into an exit code when there is nothing to run.
 * CLI11 fills plain strings and flags first; numbers, sizes and frame:file pairs arrive as text
 * and are converted and range-checked afterwards by the small parsers here. Combinations of
 * options are checked once the values they depend on are set. The first problem found ends the
 * parse with one line on stderr and code 2, so a caller that gets options has a set that passed
 * every check.
 */
#include "apps/popdoll/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

#include "game/core/store_keys.h"
#include "game/economy/languages.h"
#include "game/platform/remote_config.h"

namespace popdoll {
namespace {

// Accepts only a whole run of decimal digits. from_chars takes no leading space or sign for an
// unsigned type and reports overflow, and the pointer test refuses leftovers: "12x" fails although
// out already holds 12, so out counts only when the result is true.
bool ParseUnsigned(std::string_view text, std::uint64_t& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// "540x960": both sides positive and not absurd.
std::string ParseSize(const std::string& text, int& w, int& h) {
    // The split is at the first x, so "540x960x2" leaves "960x2" as the height, which
    // ParseUnsigned refuses.
    const auto x = text.find_first_of("xX");
    std::uint64_t a = 0, b = 0;
    if (x == std::string::npos || !ParseUnsigned(std::string_view(text).substr(0, x), a) ||
        !ParseUnsigned(std::string_view(text).substr(x + 1), b) || a < 16 || b < 16 || a > 16384 || b > 16384)
        return "--size: '" + text + "' is not WIDTHxHEIGHT (16..16384 pixels each)";
    // The limits tested above make these casts lossless, and w and h keep their defaults when the
    // text is refused.
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return {};
}

// Splits at the first colon, so the file name may hold more of them: "120:out/a:b.png" gives frame
// 120 and file "out/a:b.png". An empty frame or an empty file name is an error.
std::string ParseShot(const std::string& text, ScreenshotRequest& out) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size() ||
        !ParseUnsigned(std::string_view(text).substr(0, colon), out.frame))
        return "--screenshot: '" + text + "' is not FRAME:FILE";
    out.file = text.substr(colon + 1);
    return {};
}

}  // namespace

ParseResult ParseOptions(int argc, char** argv) {
    Options o;
    CLI::App app{"Popdoll: a ragdoll made of balls, one finger, twenty weapons."};
    app.set_help_flag("-h,--help", "Show this help and exit");
    std::string size;
    std::vector<std::string> shots;
    // Kept as text so that ParseUnsigned decides what a number is and the messages below can quote
    // what was typed.
    std::string seedText, framesText, autoplayText, viewDollText;

    app.add_flag("--headless", o.headless, "Run without a window (offscreen rendering only for screenshots)");
    app.add_option("--size", size, "Window size WIDTHxHEIGHT in pixels (default 540x960)");
    app.add_option("--assets", o.assets, "Assets folder (default: the build's assets)");
    app.add_option("--store", o.store, "Player store file (default: $XDG_DATA_HOME/popdoll/prefs.sqlite3)");
    app.add_option("--seed", seedText, "Seed of the shared random generator");
    app.add_option("--frames", framesText, "Quit after this many frames");
    app.add_option("--script", o.script,
                   "Timed input script: FRAME down|drag|up|tap X Y, FRAME hold X Y FRAMES, "
                   "FRAME stroke X1 Y1 X2 Y2 FRAMES, ...");
    app.add_option("--screenshot", shots, "FRAME:FILE, write a PNG of that frame (repeatable)");
    app.add_option("--autoplay", autoplayText,
                   "A bot plays this many stages through the UI and input, printing a JSON line per stage, then quits");
    app.add_flag("--keep-weapon", o.keepWeapon,
                 "With --autoplay: the bot plays every stage with the weapon it starts with (it skips weapon "
                 "offers and never shops)");
    app.add_option("--report", o.report, "Write a JSON snapshot of the run at exit");
    // A word outside the set makes app.parse throw, so it ends as a parse error with code 2.
    app.add_option("--ads", o.ads,
                   "Simulated advertisements: watch (overlays on timers), instant (rewards at once) or decline "
                   "(rewards refused)")
        ->check(CLI::IsMember({"instant", "decline", "watch"}));
    app.add_flag("--cheat", o.cheat, "Open the developer panel once the main menu is up");
    app.add_option("--log", o.log, "Also write the log to this file");
    app.add_option("--set", o.sets, "KEY=VALUE, write a store key before start-up, typed by the key (repeatable)");
    app.add_option("--remote", o.remotes,
                   "FIELD=VALUE, set a remote-configuration field for this run, over remote.json beside the "
                   "store, e.g. joyStick=1 (repeatable)");
    app.add_option("--privacy-url", o.privacyUrl,
                   "Address the settings window's privacy button opens (default: the page shipped with the game)");
    app.add_option("--lang", o.lang, "Language of the captions for this run: zh or en (default: the stored choice)");
    app.add_flag("--demo", o.demo, "Show the engine's demo scene (balls, line, particles, UI) instead of the game");
    app.add_option("--view-doll", viewDollText,
                   "Show the doll of this level code standing in the arena (content check)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first or --help would count
        // as a bad option. app.exit prints the help text and returns 0.
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        // A fixed 2 replaces CLI11's own exit codes, so every bad option ends the same way.
        std::fprintf(stderr, "popdoll: %s\n", e.what());
        return {std::nullopt, 2};
    }

    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "popdoll: %s\n", message.c_str());
        return ParseResult{std::nullopt, 2};
    };
    // An empty value ("--seed ''") would read as the option not given at all.
    for (const CLI::Option* option : app.get_options()) {
        // Flags expect no value, so the minimum of 0 keeps them out of this test.
        for (const std::string& value : option->results())
            if (value.empty() && option->get_expected_min() > 0) return fail(option->get_name() + ": an empty value");
    }
    // Shared by the numeric options below; each reads it only after its own ParseUnsigned has
    // succeeded.
    std::uint64_t number = 0;
    if (!size.empty())
        if (auto err = ParseSize(size, o.width, o.height); !err.empty()) return fail(err);
    for (const std::string& s : shots) {
        ScreenshotRequest r;
        if (auto err = ParseShot(s, r); !err.empty()) return fail(err);
        o.screenshots.push_back(r);
    }
    if (!seedText.empty()) {
        // The bound comes before the cast: 4294967296 would otherwise wrap to seed 0. Zero itself
        // is a valid seed.
        if (!ParseUnsigned(seedText, number) || number > 0xFFFFFFFFull)
            return fail("--seed: '" + seedText + "' is not a whole number 0..4294967295");
        o.seed = static_cast<std::uint32_t>(number);
    }
    if (!framesText.empty()) {
        if (!ParseUnsigned(framesText, number) || number == 0)
            return fail("--frames: '" + framesText + "' is not a positive whole number");
        o.frames = number;
    }
    if (!autoplayText.empty()) {
        if (!ParseUnsigned(autoplayText, number) || number == 0 || number > 100000)
            return fail("--autoplay: '" + autoplayText + "' is not a positive number of stages");
        o.autoplay = static_cast<int>(number);
    }
    // These checks read o.autoplay, so they must follow its conversion above.
    if (o.keepWeapon && !o.autoplay) return fail("--keep-weapon: only with --autoplay");
    if (o.autoplay && o.demo) return fail("--autoplay: the bot plays the game, not --demo");
    if (!viewDollText.empty()) {
        if (!ParseUnsigned(viewDollText, number) || number < 1001 || number > 999999)
            return fail("--view-doll: '" + viewDollText + "' is not a level code such as 1001");
        o.viewDoll = static_cast<int>(number);
        if (o.autoplay) return fail("--autoplay: the bot plays the game, not --view-doll");
        if (o.demo) return fail("--view-doll: not with --demo (one scene at a time)");
    }
    if (!o.lang.empty() && !Languages::IsKnown(o.lang)) return fail("--lang: '" + o.lang + "' is not zh or en");
    // Presets and remote fields are only checked here, so a bad one stops the run before main
    // opens the store and applies them.
    for (const std::string& s : o.sets)
        if (auto err = CheckStorePreset(s); !err.empty()) return fail("--set: " + err);
    for (const std::string& s : o.remotes)
        if (auto err = CheckRemoteOverride(s); !err.empty()) return fail("--remote: " + err);
    // exitCode has no meaning for the caller while options is set.
    return {std::move(o), 0};
}

}  // namespace popdoll
