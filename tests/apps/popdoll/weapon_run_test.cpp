// The game executable with its weapons, as a scenario runs it: store presets typed by key,
// finger gestures in scripts, and every weapon of the game beating the first doll from the main
// menu by touch alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

std::string Temp(const std::string& name) {
    return testing::TempDir() + "popdoll_weapons_" + std::to_string(getpid()) + "_" + name;
}

struct GameRun {
    int exitCode = -1;
    nlohmann::json report;
    std::string errors;
};

// One run with a fresh store; the script (if any) is written to a file first.
GameRun RunGame(const std::string& args, const std::string& script = {}, const std::string& name = "run") {
    const std::string store = Temp(name + ".sqlite3"), report = Temp(name + ".json"), err = Temp(name + ".err");
    std::remove(store.c_str());
    std::remove(report.c_str());
    std::string cmd = std::string(POPDOLL_EXE) + " --headless --seed 5 --store " + store + " --report " + report;
    if (!script.empty()) {
        const std::string file = Temp(name + ".script");
        std::ofstream(file) << script;
        cmd += " --script " + file;
    }
    cmd += " " + args + " 2>" + err + " >/dev/null";
    GameRun run;
    const int status = std::system(cmd.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    std::ifstream e(err);
    run.errors.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return run;
}

constexpr const char* kStart = "40 click MainWindow:Root/btnStart\n";

TEST(WeaponRun, PresetsAreWrittenBeforeStartUpWithTheKeysType) {
    const GameRun run = RunGame("--frames 30 --set USE_WEAPON=1003 --set CURRENT_NAME=777 --set OpenMusic=false");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.report["useWeapon"], 1003);
    EXPECT_EQ(run.report["weaponClass"], "WeaponNerfInfo");
    EXPECT_EQ(run.report["gold"], 777);
}

struct BadPreset {
    const char* set;
    const char* says;
    friend void PrintTo(const BadPreset& p, std::ostream* os) { *os << p.set; }
};

class BadPresets : public testing::TestWithParam<BadPreset> {};

TEST_P(BadPresets, EndTheRunWithCodeTwoAndOneLine) {
    const GameRun run = RunGame(std::string("--frames 2 --set ") + GetParam().set, {}, "bad");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Values, BadPresets,
                         testing::Values(BadPreset{"NO_SUCH_KEY=1", "not a key the game stores"},
                                         BadPreset{"USE_WEAPON=knife", "whole number"}, BadPreset{"JOY_STICK=2", "1/0"},
                                         BadPreset{"CURRENT_NAME=lots", "decimal 64-bit"},
                                         BadPreset{"UnLockShopItemIdx=1", "not a key"}));

TEST(WeaponRun, PerEntryKeysTakeTheirPrefixsType) {
    const GameRun run = RunGame("--frames 2 --set UnLockShopItemId1003=true --set TRY_LEVEL1003=4");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

TEST(WeaponRun, HoldFiresTheRifleWhileTheFingerStaysDown) {
    // 60 frames down: the first shot at once, then one every 8 frames.
    const GameRun run = RunGame("--frames 140 --set USE_WEAPON=1001", std::string(kStart) + "60 hold 270 416 60\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.report["weaponClass"], "WeaponGunInfo");
    EXPECT_EQ(run.report["shots"], 8);
    EXPECT_GT(run.report["dollFill"].get<double>(), 0.0);
}

TEST(WeaponRun, StrokeCutsWithTheKnifeOnlyOverTheDoll) {
    const GameRun overDoll = RunGame("--frames 150", std::string(kStart) + "60 stroke 170 416 370 397 20\n", "doll");
    ASSERT_EQ(overDoll.exitCode, 0) << overDoll.errors;
    EXPECT_EQ(overDoll.report["weaponClass"], "WeaponKnifeInfo");
    EXPECT_EQ(overDoll.report["shots"], 1);
    EXPECT_GT(overDoll.report["dollFill"].get<double>(), 0.0);

    const GameRun overBackdrop =
        RunGame("--frames 150", std::string(kStart) + "60 stroke 40 400 120 420 20\n", "backdrop");
    ASSERT_EQ(overBackdrop.exitCode, 0) << overBackdrop.errors;
    EXPECT_EQ(overBackdrop.report["shots"], 0);
    EXPECT_EQ(overBackdrop.report["dollFill"].get<double>(), 0.0);
}

TEST(WeaponRun, MalformedGesturesAreReportedBeforeTheRun) {
    for (const char* line :
         {"10 hold 100 200\n", "10 hold 100 200 0\n", "10 stroke 1 2 3 4 x\n", "10 stroke 1 2 3 4\n"}) {
        const GameRun run = RunGame("--frames 2", line, "gesture");
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_NE(run.errors.find(":1:"), std::string::npos) << line << run.errors;
    }
}

// How a weapon is played by touch.
enum class Play { Cut, Hold, Release, Throw, Steer, SteerRelease };

// Blades stroke across the doll row by row; guns, the laser and the crossbow hold on a grid over
// its silhouette; the sniper rifle and the bow tap the grid (each lift fires); the spear family
// and the grenade are dragged from the screen's middle to aim over the doll, then let go.
std::string BeatScript(Play play) {
    std::ostringstream s;
    s << kStart;
    int frame = 60;
    switch (play) {
        case Play::Cut:
            for (int pass = 0; pass < 4; ++pass)
                for (int y = 660; y > 300; y -= 45, frame += 90)
                    s << frame << " stroke 130 " << y << " 410 " << y - 30 << " 10\n";
            break;
        case Play::Hold:
        case Play::Release: {
            const int hold = play == Play::Hold ? 40 : 6, step = play == Play::Hold ? 44 : 24;
            for (int pass = 0; pass < 3; ++pass)
                for (int y = 650; y > 300; y -= 35)
                    for (int x : {215, 245, 270, 295, 325}) {
                        s << frame << " hold " << x << " " << y << " " << hold << "\n";
                        frame += step;
                    }
            break;
        }
        case Play::Steer: {
            // The joystick held down: the drag sweeps the aim row by row over the doll, 0.1 degree
            // a pixel from where the first drag turns from, while the weapon fires at the marker.
            s << frame << " down 270 480\n";
            bool right = true;
            for (int pass = 0; pass < 6; ++pass)
                for (int dy = 190; dy >= -170; dy -= 30, right = !right)
                    for (int k = 0; k <= 25; ++k) {
                        const int dx = right ? -100 + 8 * k : 100 - 8 * k;
                        frame += 2;
                        s << frame << " drag " << 270 + dx << " " << 480 + dy << "\n";
                    }
            s << frame + 2 << " up 270 480\n";
            break;
        }
        case Play::SteerRelease: {
            // Each lift fires; the steering adds up over the strokes, so each stroke drags by the
            // way from the last aim on the grid to the next.
            int lastX = 0, lastY = 0;
            for (int pass = 0; pass < 3; ++pass)
                for (int dy = 110; dy >= -210; dy -= 40)
                    for (int dx : {-80, -40, 0, 40, 80}) {
                        s << frame << " stroke 270 480 " << 270 + dx - lastX << " " << 480 + dy - lastY << " 4\n";
                        lastX = dx;
                        lastY = dy;
                        frame += 30;
                    }
            break;
        }
        case Play::Throw:
            // 0.1 degree a pixel: from about 22 degrees below the resting aim to 12 above, 9 to
            // each side. A throw is back 1.05 s after its release.
            for (int pass = 0; pass < 3; ++pass)
                for (int dy = 110; dy >= -210; dy -= 40)
                    for (int dx : {-80, -40, 0, 40, 80}) {
                        s << frame << " stroke 270 480 " << 270 + dx << " " << 480 + dy << " 4\n";
                        frame += 72;
                    }
            break;
    }
    return s.str();
}

struct BeatCase {
    int weaponId;
    Play play;
    const char* remote = "";  ///< a control scheme switched on ("joyStick=1"), or none
    friend void PrintTo(const BeatCase& c, std::ostream* os) { *os << "weapon " << c.weaponId; }
};

class WeaponBeatsTheDoll : public testing::TestWithParam<BeatCase> {};

TEST_P(WeaponBeatsTheDoll, FromTheMainMenuByTouchAlone) {
    const int id = GetParam().weaponId;
    const std::string remote = *GetParam().remote ? std::string(" --remote ") + GetParam().remote : "";
    const GameRun run = RunGame("--frames 9000 --set USE_WEAPON=" + std::to_string(id) + remote,
                                BeatScript(GetParam().play), "beat" + std::to_string(id) + GetParam().remote);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.report["useWeapon"], id);
    // A beaten doll advances the stage (the taps that follow may go on into the next one).
    EXPECT_TRUE(run.report["stage"].get<int>() >= 1 || run.report["level"].get<int>() > 1)
        << "fill " << run.report["dollFill"];
    EXPECT_EQ(run.report["logErrors"], 0);
}

// How each weapon is played by touch: plainly, under the joystick (the steered weapons swept or
// aimed stroke by stroke; the blades and the thrown blades have no joystick class) and under
// hold-and-release (the sniper rifle, the bow and the thrown weapons fire while held).
struct WeaponPlays {
    int weaponId;
    Play plain, joyStick, holdRelease;
};

constexpr WeaponPlays kPlays[] = {
    {1001, Play::Hold, Play::Steer, Play::Hold},  {1002, Play::Hold, Play::Steer, Play::Hold},
    {1003, Play::Hold, Play::Steer, Play::Hold},  {1004, Play::Hold, Play::Steer, Play::Hold},
    {1005, Play::Cut, Play::Cut, Play::Cut},      {1006, Play::Hold, Play::Steer, Play::Hold},
    {1007, Play::Hold, Play::Steer, Play::Hold},  {1008, Play::Hold, Play::Steer, Play::Hold},
    {1009, Play::Cut, Play::Cut, Play::Cut},      {1010, Play::Release, Play::SteerRelease, Play::Hold},
    {1011, Play::Hold, Play::Steer, Play::Hold},  {1012, Play::Hold, Play::Steer, Play::Hold},
    {1013, Play::Cut, Play::Cut, Play::Cut},      {1014, Play::Release, Play::SteerRelease, Play::Hold},
    {1015, Play::Throw, Play::Throw, Play::Hold}, {1016, Play::Throw, Play::Throw, Play::Hold},
    {1017, Play::Throw, Play::Throw, Play::Hold}, {1018, Play::Throw, Play::Throw, Play::Hold},
    {1019, Play::Throw, Play::Throw, Play::Hold}, {1020, Play::Hold, Play::Steer, Play::Hold},
};

// The cases of one scheme: remote "" (none), "joyStick=1" or "holdRelease=1".
std::vector<BeatCase> BeatCases(const char* remote) {
    std::vector<BeatCase> cases;
    for (const WeaponPlays& w : kPlays) {
        const Play play = !*remote ? w.plain : std::string(remote) == "joyStick=1" ? w.joyStick : w.holdRelease;
        cases.push_back({w.weaponId, play, remote});
    }
    return cases;
}

std::string BeatName(const testing::TestParamInfo<BeatCase>& p) {
    return "Weapon" + std::to_string(p.param.weaponId);
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponBeatsTheDoll, testing::ValuesIn(BeatCases("")), BeatName);
INSTANTIATE_TEST_SUITE_P(Joystick, WeaponBeatsTheDoll, testing::ValuesIn(BeatCases("joyStick=1")), BeatName);
INSTANTIATE_TEST_SUITE_P(HoldRelease, WeaponBeatsTheDoll, testing::ValuesIn(BeatCases("holdRelease=1")), BeatName);

// Under each control scheme the remote configuration switches on, the bot (which plays by the
// pointer alone) beats the first doll with every weapon, in the class the scheme picks.
struct SchemeCase {
    int weaponId;
    const char* scheme;  ///< the remote field switched on
    friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.scheme << " " << c.weaponId; }
};

class SchemeBeatsTheDoll : public testing::TestWithParam<SchemeCase> {};

TEST_P(SchemeBeatsTheDoll, WithTheBot) {
    const SchemeCase& c = GetParam();
    const GameRun run = RunGame(std::string("--autoplay 1 --keep-weapon --ads instant --remote ") + c.scheme +
                                    "=1 --set USE_WEAPON=" + std::to_string(c.weaponId),
                                {}, std::string("scheme") + c.scheme + std::to_string(c.weaponId));
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.report["remote"][c.scheme], 1);
    EXPECT_EQ(run.report["useWeapon"], c.weaponId);
    EXPECT_EQ(run.report["logErrors"], 0) << run.errors;
}

std::vector<SchemeCase> SchemeCases() {
    std::vector<SchemeCase> cases;
    for (const char* scheme : {"joyStick", "holdRelease"})
        for (int id = 1001; id <= 1020; ++id) cases.push_back({id, scheme});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Weapons, SchemeBeatsTheDoll, testing::ValuesIn(SchemeCases()),
                         [](const auto& p) { return std::string(p.param.scheme) + std::to_string(p.param.weaponId); });

TEST(WeaponRun, BothSwitchesOnPickTheJoystickWhereAKindHasIt) {
    const struct {
        int id;
        const char* className;
    } expected[] = {{1014, "WeaponSniperJSInfo"},
                    {1017, "WeaponFlyAxeABInfo"},
                    {1020, "WeaponCrossbowJSInfo"},
                    {1005, "WeaponKnifeInfo"}};
    for (const auto& e : expected) {
        const GameRun run =
            RunGame("--frames 60 --remote joyStick=1 --remote holdRelease=1 --set USE_WEAPON=" + std::to_string(e.id),
                    {}, "both" + std::to_string(e.id));
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.report["weaponClass"], e.className) << e.id;
    }
}

}  // namespace
