// The remote configuration's sources: remote.json beside the store, KEY=VALUE overrides, and the
// record HW hands to the game.
#include "game/platform/remote_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/platform/hw.h"

namespace {

namespace fs = std::filesystem;

// Collects the error lines written while it lives.
struct ErrorLines {
    std::vector<std::string> lines;
    // Declared after lines on purpose: members are initialized in order, and the sink writes into
    // lines through the captured this.
    int sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) lines.push_back(e.text);
    });
    // The sink holds a pointer to this object, so it has to go before the object does.
    ~ErrorLines() { engine::Log::RemoveSink(sink); }
};

// The process id in the folder name keeps test processes running side by side out of each other's
// files.
struct RemoteFile : testing::Test {
    fs::path file = fs::path(testing::TempDir()) / ("popdoll_remote_" + std::to_string(getpid())) / "remote.json";

    // Creates the folder only. Until a test calls Write there is no remote.json, which the
    // missing-file test relies on.
    void SetUp() override { fs::create_directories(file.parent_path()); }
    void TearDown() override { fs::remove_all(file.parent_path()); }
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // Read. Opening it truncates, so a second Write replaces the first.
    void Write(const std::string& text) const { std::ofstream(file) << text; }
    // Starts from a default record, so a field the file does not set shows its default.
    RemoteData Read() const {
        RemoteData data;
        ApplyRemoteFile(data, file);
        return data;
    }
};

// Names each field by hand; a field added to RemoteData needs a term here, or the default checks
// will not notice it.
bool IsDefault(const RemoteData& d) {
    return d.ab_experiment_group == "none" && d.levelNewWeapon == 0 && d.holdRelease == 0 && d.weaponPrice == 0 &&
           d.joyStick == 0;
}

TEST_F(RemoteFile, EveryFieldIsReadByItsNameAndTheReportWritesTheSameNames) {
    RemoteData custom;
    custom.ab_experiment_group = "B";
    custom.levelNewWeapon = 4;
    custom.holdRelease = -1;
    // The largest 32-bit value must survive the trip through JSON; one more is refused in the next
    // test.
    custom.weaponPrice = 2147483647;
    custom.joyStick = 1;
    Write(RemoteDataToJson(custom).dump());
    const ErrorLines errors;
    const RemoteData read = Read();
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(RemoteDataToJson(read), RemoteDataToJson(custom));
    EXPECT_EQ(read.ab_experiment_group, "B");
    EXPECT_EQ(read.holdRelease, -1);
    EXPECT_EQ(read.weaponPrice, 2147483647);
    EXPECT_EQ(read.joyStick, 1);
    // The round trip alone would pass if reader and writer shared the same misspelt name, so the
    // names are also held against a literal.
    EXPECT_EQ(RemoteDataToJson(RemoteData{}),
              nlohmann::json::parse(
                  R"({"ab_experiment_group":"none","levelNewWeapon":0,"holdRelease":0,"weaponPrice":0,"joyStick":0})"));
}

TEST_F(RemoteFile, EachBadKeyIsOneLineNamingFileAndKeyAndTheRestStillApplies) {
    // Only joyStick is good. The others are a key in the wrong case, a number in quotes, a value
    // one past the 32-bit maximum, a boolean that must not count as 1, and a number where text
    // belongs.
    Write(R"({"joyStick": 1, "joystick": 1, "holdRelease": "1", "weaponPrice": 2147483648, "levelNewWeapon": true,
              "ab_experiment_group": 7})");
    const ErrorLines errors;
    RemoteData read;
    read.holdRelease = 6;  // a bad value leaves the field as it was
    ApplyRemoteFile(read, file);
    EXPECT_EQ(read.joyStick, 1);
    EXPECT_EQ(read.holdRelease, 6);
    EXPECT_EQ(read.weaponPrice, 0);
    EXPECT_EQ(read.levelNewWeapon, 0);
    EXPECT_EQ(read.ab_experiment_group, "none");
    ASSERT_EQ(errors.lines.size(), 5u);
    // Each line opens with the file and the key it is about.
    for (const char* key : {"'joystick' is not", "holdRelease holds", "weaponPrice holds", "levelNewWeapon holds",
                            "ab_experiment_group holds a string"}) {
        const std::string opening = "remote config " + file.string() + ": " + key;
        // rfind with position 0 can match only at the start, which makes this a prefix test. One
        // match for each of five keys and five lines in total leave no room for a stray line.
        EXPECT_EQ(std::count_if(errors.lines.begin(), errors.lines.end(),
                                [&](const std::string& line) { return line.rfind(opening, 0) == 0; }),
                  1)
            << opening;
    }
}

TEST_F(RemoteFile, AFileThatIsNoObjectIsOneLineAndEveryDefault) {
    // The first three texts are not valid JSON; the last three are, but their top level is not an
    // object.
    for (const char* text : {"", "{\"joyStick\": 1", "joyStick=1", "[{\"joyStick\": 1}]", "1", "null"}) {
        Write(text);
        // A fresh collector for each text, so the count of one applies to that text alone.
        const ErrorLines errors;
        EXPECT_TRUE(IsDefault(Read())) << text;
        ASSERT_EQ(errors.lines.size(), 1u) << text;
        EXPECT_NE(errors.lines[0].find(file.string()), std::string::npos) << errors.lines[0];
    }
    // The file left by the loop has to go first, since a directory cannot be created over it.
    fs::remove(file);
    fs::create_directory(file);  // a folder where the file should be
    const ErrorLines errors;
    EXPECT_TRUE(IsDefault(Read()));
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(RemoteFile, AMissingFileOrAStoreInMemoryIsSilentDefaults) {
    const ErrorLines errors;
    EXPECT_TRUE(IsDefault(LoadRemoteData(file, {})));
    // A store in memory has no folder, so the path is empty, and loading from it is as quiet as
    // loading a missing file.
    EXPECT_TRUE(IsDefault(LoadRemoteData(RemoteFileBeside(":memory:"), {})));
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(RemoteFileBeside("/data/popdoll/prefs.sqlite3"), fs::path("/data/popdoll/remote.json"));
    EXPECT_EQ(RemoteFileBeside(":memory:"), fs::path());
}

TEST_F(RemoteFile, OverridesApplyAfterTheFileInTheirOrder) {
    Write(R"({"joyStick": 1, "holdRelease": 1, "ab_experiment_group": "A"})");
    const RemoteData data =
        LoadRemoteData(file, {"joyStick=0", "weaponPrice=5", "weaponPrice=-2", "ab_experiment_group=B=2"});
    EXPECT_EQ(data.joyStick, 0);
    EXPECT_EQ(data.holdRelease, 1);
    EXPECT_EQ(data.weaponPrice, -2);
    EXPECT_EQ(data.ab_experiment_group, "B=2");
}

struct OverrideCase {
    const char* text;
    const char* says;  ///< empty: accepted; otherwise a part of what is wrong
};

class RemoteOverride : public testing::TestWithParam<OverrideCase> {};

TEST_P(RemoteOverride, IsCheckedByTheFieldsNameAndType) {
    const std::string err = CheckRemoteOverride(GetParam().text);
    // Empty needs its own branch: find("") succeeds on any text and would let every error through.
    if (std::string(GetParam().says).empty())
        EXPECT_EQ(err, "");
    else
        EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
}

// A whole number must fill the entire value, so "1.0", " 1" and an empty value fail, and the
// limits are those of 32 bits. A text field takes anything, even nothing. Keys are case-sensitive
// and may not be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteOverride,
    testing::Values(OverrideCase{"joyStick=1", ""}, OverrideCase{"holdRelease=-2147483648", ""},
                    OverrideCase{"ab_experiment_group=", ""}, OverrideCase{"ab_experiment_group=12", ""},
                    OverrideCase{"joyStick=yes", "joyStick holds a 32-bit whole number"},
                    OverrideCase{"joyStick=", "joyStick holds"}, OverrideCase{"joyStick=1.0", "joyStick holds"},
                    OverrideCase{"joyStick= 1", "joyStick holds"},
                    OverrideCase{"joyStick=2147483648", "joyStick holds"},
                    OverrideCase{"JoyStick=1", "'JoyStick' is not a remote configuration field"},
                    OverrideCase{"joyStick", "'joyStick' is not KEY=VALUE"}, OverrideCase{"=1", "is not KEY=VALUE"}));

TEST(HWRemoteData, EveryReadIsACopyOfTheRecordInUse) {
    RemoteData loaded;
    loaded.joyStick = 1;
    loaded.ab_experiment_group = "B";
    HW::UseRemoteData(loaded);
    RemoteData first = HW::GetRemoteData();
    first.joyStick = 0;
    EXPECT_EQ(HW::GetRemoteData().joyStick, 1);
    EXPECT_EQ(HW::GetRemoteData().ab_experiment_group, "B");
    // The record in use is static and outlives the test, so the defaults are put back for later
    // tests in the same process.
    HW::UseRemoteData(RemoteData{});
    EXPECT_TRUE(IsDefault(HW::GetRemoteData()));
}

}  // namespace
