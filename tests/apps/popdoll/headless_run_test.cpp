// The game executable as a user runs it: headless frames, the report, and bad options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "apps/popdoll/options.h"

namespace {

// Per process: ctest runs the cases of this file side by side.
std::string Temp(const std::string& name) {
    return testing::TempDir() + "popdoll_app_" + std::to_string(getpid()) + "_" + name;
}

int RunGame(const std::string& args, const std::string& errFile = "/dev/null",
            const std::string& outFile = "/dev/null") {
    const std::string cmd = std::string(POPDOLL_EXE) + " " + args + " 2>" + errFile + " >" + outFile;
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HeadlessRun, RunsExactFramesAndWritesReport) {
    const std::string report = Temp("report.json");
    std::remove(report.c_str());
    ASSERT_EQ(RunGame("--headless --frames 60 --seed 3 --store " + Temp("store.sqlite3") + " --report " + report), 0);
    const auto r = nlohmann::json::parse(ReadAll(report));
    EXPECT_EQ(r["frameCount"], 60);
    EXPECT_NEAR(r["time"].get<double>(), 1.0, 1e-4);
    EXPECT_TRUE(r["frameMs"].contains("median"));
}

// --lang chooses the captions for one run and leaves the player's stored choice alone; the
// report says which language the run showed.
TEST(HeadlessRun, LangSetsTheRunsLanguageOverTheStoredOne) {
    const std::string report = Temp("lang.json"), store = Temp("lang.sqlite3");
    std::remove(store.c_str());
    auto language = [&](const std::string& args) {
        std::remove(report.c_str());
        EXPECT_EQ(RunGame("--headless --frames 30 --seed 3 --store " + store + " --report " + report + args), 0);
        return nlohmann::json::parse(ReadAll(report), nullptr, false).value("language", "");
    };
    EXPECT_EQ(language(" --set LANGUAGE=zh"), "zh");
    EXPECT_EQ(language(" --lang en"), "en");
    EXPECT_EQ(language(""), "zh") << "the stored choice is back";
}

TEST(HeadlessRun, AutoplayWinsStagesThroughTheUiAndReportsEach) {
    const std::string out = Temp("autoplay.txt");
    const std::string store = Temp("autoplay.sqlite3");
    std::remove(store.c_str());
    ASSERT_EQ(
        RunGame("--headless --autoplay 3 --ads decline --seed 4 --frames 20000 --store " + store, "/dev/null", out), 0);
    std::istringstream lines(ReadAll(out));
    std::string line;
    int stage = 0;
    long long gold = 0;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        ++stage;
        EXPECT_EQ(j["level"], 1);
        EXPECT_EQ(j["stage"], stage);
        EXPECT_EQ(j["weapon"], 1005);  // the knife, a fresh install's weapon
        EXPECT_GT(j["frames"].get<int>(), 0);
        EXPECT_EQ(j["gold"].get<long long>(), gold + 500);  // the plain reward of a normal level
        gold = j["gold"].get<long long>();
    }
    EXPECT_EQ(stage, 3);
}

// A fresh game played for 40 stages as a player would, taking the offers: every stage is won
// (the bot exits 1 on any stage not won in time or any stall).
TEST(HeadlessRun, AFreshGamePlaysFortyStagesWithoutAStall) {
    const std::string out = Temp("forty.txt"), err = Temp("forty.err");
    const std::string store = Temp("forty.sqlite3");
    std::remove(store.c_str());
    EXPECT_EQ(RunGame("--headless --autoplay 40 --ads instant --seed 1 --store " + store, err, out), 0) << ReadAll(err);
    const std::string lines = ReadAll(out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 40);
}

TEST(HeadlessRun, AutoplayWithEveryWeaponOwnedVisitsTheShopOnceAndPlaysOn) {
    // Nothing left to buy: one visit finds nothing, and the bot goes back to its stages instead of
    // going to and fro between the menu and the shop.
    std::string owned;
    for (int id = 1001; id <= 1020; ++id) owned += " --set UnLockShopItemId" + std::to_string(id) + "=true";
    const std::string log = Temp("owned.log");
    EXPECT_EQ(RunGame("--headless --autoplay 6 --ads decline --seed 4 --frames 20000 --log " + log + owned +
                      " --store " + Temp("owned.sqlite3")),
              0);
    const std::string text = ReadAll(log);
    EXPECT_EQ(text.find("autoplay: buys"), std::string::npos);
}

TEST(HeadlessRun, AutoplayCutShortByFramesSaysSoAndFails) {
    const std::string err = Temp("short.err");
    EXPECT_EQ(
        RunGame("--headless --autoplay 5 --ads decline --seed 4 --frames 550 --store " + Temp("short.sqlite3"), err),
        1);
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find("autoplay: the run ended after 1 of 5 stages"), std::string::npos) << text;
}

TEST(HeadlessRun, AutoplayKeepsItsWeaponThroughTheOffers) {
    // Level 1 offers the thrown axes as a free trial after its second stage; a bot that keeps
    // its weapon declines and plays on with the rifle.
    const std::string out = Temp("keep.txt");
    const std::string store = Temp("keep.sqlite3");
    std::remove(store.c_str());
    ASSERT_EQ(
        RunGame("--headless --autoplay 4 --keep-weapon --ads instant --seed 4 --set USE_WEAPON=1001 --store " + store,
                "/dev/null", out),
        0);
    std::istringstream lines(ReadAll(out));
    std::string line;
    int stages = 0;
    while (std::getline(lines, line)) {
        ++stages;
        EXPECT_EQ(nlohmann::json::parse(line)["weapon"], 1001) << line;
    }
    EXPECT_EQ(stages, 4);
}

// --cheat puts the developer panel up over the main menu, and a script reaches it by path: a tap
// adds gold, typing into its field jumps to level 10, stage 5. Without --cheat it never opens.
TEST(HeadlessRun, CheatOptionOpensThePanelAndAScriptDrivesIt) {
    const std::string script = Temp("cheat.script");
    std::ofstream(script) << "90 click CheatWindow:Root/btnRoot/btnAddGold\n"
                             "100 text CheatWindow:Root/AddLevel/InputField 1005\n";
    const auto run = [&](const std::string& name, const std::string& option) {
        const std::string report = Temp(name + ".json"), store = Temp(name + ".sqlite3"), err = Temp(name + ".err");
        std::remove(report.c_str());
        std::remove(store.c_str());
        const int code = RunGame("--headless --frames 200 --seed 2 --set CURRENT_NAME=100 " + option + " --script " +
                                     script + " --store " + store + " --report " + report,
                                 err);
        return std::tuple{code, nlohmann::json::parse(ReadAll(report), nullptr, false), ReadAll(err)};
    };

    const auto [code, report, errors] = run("cheat", "--cheat");
    ASSERT_EQ(code, 0) << errors;
    EXPECT_EQ(report["gold"], 5100);
    EXPECT_EQ(report["level"], 10);
    EXPECT_EQ(report["stage"], 4);  // counted from 0

    const auto [plainCode, plainReport, plainErrors] = run("plain", "");
    EXPECT_EQ(plainCode, 1);
    EXPECT_NE(plainErrors.find("click CheatWindow:Root/btnRoot/btnAddGold: window CheatWindow is not open"),
              std::string::npos)
        << plainErrors;
}

// The remote configuration of a run: remote.json beside the store, then --remote. Each run gets a
// folder of its own, as the file sits beside the store.
struct RemoteRun {
    int exitCode = -1;
    nlohmann::json remote;
    std::string weaponClass;
    std::vector<std::string> errors;  ///< the error lines on stderr about the remote configuration
};

RemoteRun RunWithRemote(const std::string& name, const char* file, const std::string& args = {}) {
    const std::string dir = Temp(name), report = Temp(name + ".json"), err = Temp(name + ".err");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (file) std::ofstream(dir + "/remote.json") << file;
    std::remove(report.c_str());
    RemoteRun run;
    run.exitCode = RunGame(
        "--headless --frames 20 --seed 2 --store " + dir + "/prefs.sqlite3 --report " + report + " " + args, err);
    const auto r = nlohmann::json::parse(ReadAll(report), nullptr, false);
    if (r.is_object()) {
        run.remote = r.value("remote", nlohmann::json());
        run.weaponClass = r.value("weaponClass", "");
    }
    std::istringstream lines(ReadAll(err));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[error]", 0) == 0 && line.find("remote") != std::string::npos) run.errors.push_back(line);
    std::filesystem::remove_all(dir);
    return run;
}

nlohmann::json Remote(int levelNewWeapon, int holdRelease, int weaponPrice, int joyStick) {
    return {{"ab_experiment_group", "none"},
            {"levelNewWeapon", levelNewWeapon},
            {"holdRelease", holdRelease},
            {"weaponPrice", weaponPrice},
            {"joyStick", joyStick}};
}

TEST(RemoteConfig, TheFileBesideTheStoreThenTheOptionsMakeTheRecordInUse) {
    const RemoteRun none = RunWithRemote("remote_none", nullptr);
    ASSERT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.remote, Remote(0, 0, 0, 0));
    EXPECT_TRUE(none.errors.empty());

    const RemoteRun file = RunWithRemote("remote_file", R"({"holdRelease": 1, "weaponPrice": 1, "joyStick": 1})",
                                         "--remote joyStick=0 --remote levelNewWeapon=3");
    ASSERT_EQ(file.exitCode, 0);
    EXPECT_EQ(file.remote, Remote(3, 1, 1, 0));
    EXPECT_TRUE(file.errors.empty());
}

TEST(RemoteConfig, ABadKeyOrABadFileIsOneErrorLineAndTheRunGoesOn) {
    const RemoteRun partly = RunWithRemote("remote_partly", R"({"weaponPrice": 1, "joyStick": "on"})");
    ASSERT_EQ(partly.exitCode, 0);
    EXPECT_EQ(partly.remote, Remote(0, 0, 1, 0));
    ASSERT_EQ(partly.errors.size(), 1u);
    EXPECT_NE(partly.errors[0].find("remote.json"), std::string::npos) << partly.errors[0];
    EXPECT_NE(partly.errors[0].find("joyStick"), std::string::npos) << partly.errors[0];

    const RemoteRun malformed = RunWithRemote("remote_malformed", "{\"joyStick\": 1,");
    ASSERT_EQ(malformed.exitCode, 0);
    EXPECT_EQ(malformed.remote, Remote(0, 0, 0, 0));
    ASSERT_EQ(malformed.errors.size(), 1u);
    EXPECT_NE(malformed.errors[0].find("remote.json"), std::string::npos) << malformed.errors[0];
}

TEST(RemoteConfig, TheWeaponIsMadeByTheSwitchesInUse) {
    // The rifle has a joystick variant: with the switch on it is no longer made as the plain gun.
    struct Case {
        const char* name;
        const char* file;
        const char* args;
        bool plain;
    };
    for (const Case& c : {Case{"remote_plain", nullptr, "", true}, Case{"remote_js", R"({"joyStick": 1})", "", false},
                          Case{"remote_js_option", nullptr, "--remote joyStick=1", false},
                          Case{"remote_js_off", R"({"joyStick": 1})", "--remote joyStick=0", true}}) {
        const RemoteRun run = RunWithRemote(c.name, c.file, std::string("--set USE_WEAPON=1001 ") + c.args);
        ASSERT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.weaponClass == "WeaponGunInfo", c.plain) << c.name << ": " << run.weaponClass;
    }
}

struct BadOption {
    const char* args;
    const char* named;  ///< the option the one error line must name
};

class BadOptions : public testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, ExitWithCodeTwoAndOneLineNamingTheOption) {
    const std::string err = Temp("err.txt");
    EXPECT_EQ(RunGame(std::string("--headless ") + GetParam().args, err), 2);
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find(GetParam().named), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Values, BadOptions,
                         testing::Values(BadOption{"--frames abc", "--frames"}, BadOption{"--frames 0", "--frames"},
                                         BadOption{"--size 540", "--size"}, BadOption{"--size 0x960", "--size"},
                                         BadOption{"--seed -4", "--seed"}, BadOption{"--screenshot 29", "--screenshot"},
                                         BadOption{"--ads sometimes", "--ads"}, BadOption{"--set KEY", "--set"},
                                         BadOption{"--no-such-option", "--no-such-option"},
                                         BadOption{"--remote joyStick=yes", "joyStick"},
                                         BadOption{"--remote holdrelease=1", "holdrelease"},
                                         BadOption{"--remote joyStick", "--remote"},
                                         BadOption{"--keep-weapon", "--keep-weapon"}, BadOption{"--lang fr", "--lang"},
                                         BadOption{"--lang EN", "--lang"}, BadOption{"--set LANGUAGE=de", "LANGUAGE"}),
                         [](const testing::TestParamInfo<BadOption>& param) {
                             std::string name = std::to_string(param.index) + "_";
                             for (const char* c = param.param.args; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Values that used to slip through: empty ones, options that can't go together, a folder for a
// file, numbers outside their store key's range, a store path that is no file.
INSTANTIATE_TEST_SUITE_P(
    Reliability, BadOptions,
    testing::Values(BadOption{"--seed ''", "--seed"}, BadOption{"--size ''", "--size"},
                    BadOption{"--store ''", "--store"}, BadOption{"--autoplay 2 --demo", "--autoplay"},
                    BadOption{"--autoplay 2 --view-doll 1001", "--autoplay"}, BadOption{"--script /", "is a folder"},
                    BadOption{"--set LEVEL=0", "LEVEL"}, BadOption{"--set LEVEL=2147483647", "LEVEL"},
                    BadOption{"--set STAGE_LEVEL=-1", "STAGE_LEVEL"},
                    BadOption{"--set LastRateTimeKey=-9223372036854775808", "LastRateTimeKey"},
                    BadOption{"--store /", "not a store file"}, BadOption{"--store /dev/null", "not a store file"}));

TEST(Options, ParsesRepeatableAndTypedValues) {
    const char* argv[] = {"popdoll",      "--headless", "--size", "720x1280", "--screenshot", "29:a.png",
                          "--screenshot", "59:b.png",   "--seed", "7",        "--set",        "USE_WEAPON=1003"};
    const auto r = popdoll::ParseOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->width, 720);
    EXPECT_EQ(r.options->height, 1280);
    ASSERT_EQ(r.options->screenshots.size(), 2u);
    EXPECT_EQ(r.options->screenshots[1].frame, 59u);
    EXPECT_EQ(r.options->screenshots[1].file, "b.png");
    EXPECT_EQ(r.options->seed, 7u);
    EXPECT_EQ(r.options->sets, std::vector<std::string>{"USE_WEAPON=1003"});
}

// A write the run was asked for that fails is an error line and a failed run, never "written".
struct FailedWrite {
    const char* args;
    const char* outFile;  ///< where stdout goes
    const char* line;     ///< what the error line says
};

class FailedWrites : public testing::TestWithParam<FailedWrite> {};

TEST_P(FailedWrites, AreAnErrorLineAndExitCodeOne) {
    const std::string err = Temp("write.err");
    const FailedWrite& c = GetParam();
    EXPECT_EQ(
        RunGame(std::string("--headless --seed 1 --store ") + Temp("write.sqlite3") + " " + c.args, err, c.outFile), 1);
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(text.find("[info] screenshot"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedWrites,
    testing::Values(
        FailedWrite{"--frames 20 --screenshot 10:/dev/full", "/dev/null", "screenshot /dev/full could not be written"},
        FailedWrite{"--frames 20 --report /dev/full", "/dev/null", "report /dev/full can't be written"},
        FailedWrite{"--frames 20 --log /dev/full", "/dev/null", "log file /dev/full can't be written"},
        FailedWrite{"--frames 20 --screenshot 500:/dev/null", "/dev/null", "the run ended at frame 20"},
        FailedWrite{"--autoplay 1 --ads instant --frames 3000", "/dev/full", "standard output can't be written"}));

// A second game on a store in use is refused with one line, and the first plays on unharmed.
TEST(StoreRefusal, ASecondGameOnAStoreInUseExitsWithCodeTwo) {
    const std::string store = Temp("shared.sqlite3");
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::remove((store + suffix).c_str());
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl(POPDOLL_EXE, POPDOLL_EXE, "--headless", "--frames", "100000", "--store", store.c_str(), "--log",
              "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until the first game holds the store's lock.
    bool held = false;
    for (int i = 0; i < 400 && !held; ++i) {
        const int fd = open((store + ".lock").c_str(), O_RDONLY);
        if (fd >= 0) {
            held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            close(fd);
        }
        if (!held) usleep(25000);
    }
    EXPECT_TRUE(held);
    const std::string err = Temp("second.err");
    EXPECT_EQ(RunGame("--headless --frames 5 --store " + store, err), 2);
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find("in use by another running game"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the first game ended by itself";
}

// In a folder nobody may write to, the saved game is played (level 4, 12,345 gold), and the
// player is told on screen that progress is not kept. As root the run is made as the
// unprivileged user nobody, for whom the folder's permissions count.
TEST(StoreRefusal, AStoreInAReadOnlyFolderPlaysItsSavedGameAndSaysProgressIsNotKept) {
    const std::string dir = Temp("readonly"), report = Temp("readonly.json");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string store = dir + "/prefs.sqlite3";
    ASSERT_EQ(RunGame("--headless --frames 2 --set LEVEL=4 --set CURRENT_NAME=12345 --store " + store), 0);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    std::remove(report.c_str());
    std::ofstream(report) << "";
    std::filesystem::permissions(report, std::filesystem::perms::all, std::filesystem::perm_options::add);
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp " : "";
    const std::string err = Temp("readonly.err");
    const std::string cmd = as + POPDOLL_EXE + " --headless --frames 60 --store " + store + " --report " + report +
                            " 2>" + err + " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::filesystem::permissions(dir, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(err);
    const auto r = nlohmann::json::parse(ReadAll(report));
    EXPECT_EQ(r["level"], 4);
    EXPECT_EQ(r["gold"], 12345);
    EXPECT_EQ(r["store"]["persistent"], false);
    EXPECT_NE(r["notice"].get<std::string>().find("无法保存进度"), std::string::npos) << r["notice"];
    const std::string text = ReadAll(err);
    EXPECT_NE(text.find("changes last this session only"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

// The build's assets seen through links, with some files changed: a path with a text is
// written there, a path with no text is left out.
std::filesystem::path ChangedAssets(const std::string& name, const std::map<std::string, std::string>& changes) {
    const std::filesystem::path built =
        std::filesystem::path(POPDOLL_EXE).parent_path().parent_path().parent_path() / "assets";
    const std::filesystem::path root = Temp(name);
    std::filesystem::remove_all(root);
    // Folders holding a change are made afresh; everything else is linked.
    const auto mirror = [&](const auto& self, const std::filesystem::path& rel) -> void {
        std::filesystem::create_directories(root / rel);
        for (const auto& entry : std::filesystem::directory_iterator(built / rel)) {
            const std::string inner = (rel / entry.path().filename()).generic_string();
            if (changes.count(inner)) continue;
            const bool holdsChange = std::any_of(changes.begin(), changes.end(),
                                                 [&](const auto& c) { return c.first.rfind(inner + "/", 0) == 0; });
            if (holdsChange) {
                self(self, rel / entry.path().filename());
            } else {
                std::filesystem::create_symlink(entry.path(), root / inner);
            }
        }
    };
    mirror(mirror, {});
    for (const auto& [path, text] : changes)
        if (!text.empty()) std::ofstream(root / path) << text;
    return root;
}

// Without the weapon table every frame of battle met the same missing sprite and asset: each is
// one line, and the count of repeats comes at exit.
TEST(RepeatedErrors, AreLoggedOnceAndCounted) {
    const std::filesystem::path assets = ChangedAssets("noweapons", {{"refdata/weapon.txt", ""}});
    const std::string log = Temp("noweapons.log");
    RunGame("--headless --frames 600 --autoplay 1 --ads instant --seed 1 --assets " + assets.string() + " --log " +
            log + " --store " + Temp("noweapons.sqlite3"));
    std::istringstream lines(ReadAll(log));
    std::map<std::string, int> errors;
    bool counted = false;
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("[error] "); at != std::string::npos) ++errors[line.substr(at + 8)];
        if (line.find("repeated ") != std::string::npos && line.find("setsprite is null") != std::string::npos)
            counted = true;
    }
    ASSERT_FALSE(errors.empty());
    for (const auto& [text, count] : errors) EXPECT_LE(count, 2) << text;
    EXPECT_EQ(errors["setsprite is null"], 1);
    EXPECT_TRUE(counted);
    std::filesystem::remove_all(assets);
}

// A broken interface template is one error line naming it; the game still starts and runs.
TEST(BrokenTemplates, TheUiRootUnreadableIsOneErrorLineAndTheGameRunsOn) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += R"({"name":"n","children":[)";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    const std::pair<const char*, std::string> cases[] = {
        {"huge", R"({"name":"UIRoot","rect":{"sizeDelta":[1e400,1]}})"},
        {"deep", deep},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path assets = ChangedAssets(std::string("ui_") + name, {{"ui/UIRoot.json", text}});
        const std::string log = Temp(std::string("ui_") + name + ".log");
        EXPECT_EQ(RunGame("--headless --frames 30 --assets " + assets.string() + " --log " + log + " --store " +
                          Temp(std::string("ui_") + name + ".sqlite3")),
                  0);
        std::istringstream lines(ReadAll(log));
        int naming = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.find("[error] ") != std::string::npos && line.find("UIRoot.json") != std::string::npos) ++naming;
        EXPECT_EQ(naming, 1) << ReadAll(log);
        std::filesystem::remove_all(assets);
    }
}

}  // namespace
