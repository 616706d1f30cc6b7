// Doll data files: a good one fills the ball table, a broken one is an error and counts as missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "game/battle/role_data_mgr.h"

namespace {

// Runs the doll data loader against files that each test writes itself. The fixture points the
// resource root at a temporary folder, so LoadData(code) finds what Write put under Level as Doll
// plus the code, either as JSON text or in the compact binary form. A file has to be written
// before it is loaded. The outcome is then read from the shared manager, through its table and its
// missing flag, and from the error entries that a temporary log sink collects.
struct RoleDataTest : testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side from writing into, or deleting,
        // each other's folder.
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_roledata_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Level");
        engine::Resources::SetRoot(dir);
        // The manager is one shared instance, so it is replaced with a fresh one; otherwise a
        // table loaded by an earlier test would break the check for an empty one.
        RoleDataMgr::Instance() = RoleDataMgr();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load. Binary mode keeps the encoded bytes untranslated.
        std::ofstream(dir / "Level" / name, std::ios::binary) << text;
    }
};

TEST_F(RoleDataTest, BrokenFilesAreLoggedAndCountAsMissing) {
    Write("Doll1001.json", R"({"target":[{"ballKey":"0_0","near1StrList":["0_1"],"near2StrList":[]},)"
                           R"({"ballKey":"0_1","near1StrList":["0_0"],"near2StrList":[]}]})");
    Write("Doll1002.json", R"({"target":[{"ballKey":"0_0", "near1StrList": )");  // cut short
    Write("Doll1003.json", R"({"target":[{"ballKey":7}]})");                     // wrong types
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    });
    RoleDataMgr& data = RoleDataMgr::Instance();
    // The broken files go first, while the table is still empty, so anything they left behind
    // would show.
    data.LoadData(1002);
    data.LoadData(1003);
    EXPECT_TRUE(data.RoleDataDic().empty());
    data.LoadData(1001);
    // The sink holds a reference to the local errors vector, so it goes before the first ASSERT,
    // which could return early and leave it registered.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(data.RoleDataDic().size(), 2u);
    // Two entries in all also proves that loading the good file logged no error.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Level/Doll1002"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Level/Doll1003"), std::string::npos) << errors[1];
}

// Three balls, 0_0 and 0_1 and 1_0, each ring nearest first.
role_data_file::Contents ThreeBalls() {
    role_data_file::Contents c;
    // Neighbours are given as record numbers in the order of the Add calls, so a record may name
    // one added later: here 1 is ball 0_1 and 2 is ball 1_0. Reordering the calls changes what the
    // numbers mean.
    c.Add({0, 0}, {1}, {2});
    c.Add({0, 1}, {0, 2}, {});
    c.Add({1, 0}, {}, {0});
    return c;
}

std::vector<BallKey> Keys(const RoleDataTable& table, int record, int ring) {
    std::vector<BallKey> keys;
    // Ring 0 is the near1 list and ring 1 the near2 list; turning record numbers back into keys
    // lets the expectations name balls.
    for (const std::uint16_t r : table.Ring(record, ring)) keys.push_back(table.Key(r));
    return keys;
}

TEST_F(RoleDataTest, TheCompactFileReadsAsItsTextAndBadOnesCountAsMissing) {
    Write("Doll2001.bytes", role_data_file::Encode(ThreeBalls()));
    Write("Doll2002.json", R"({"target":[{"ballKey":"0_0","near1StrList":["0_1"],"near2StrList":["1_0"]},)"
                           R"({"ballKey":"0_1","near1StrList":["0_0","1_0","9_9"],"near2StrList":[]},)"
                           R"({"ballKey":"1_0","near1StrList":[],"near2StrList":["0_0"]}]})");
    RoleDataMgr& data = RoleDataMgr::Instance();
    // Both files describe the same three balls, one in each format, so one set of expectations
    // must hold for both.
    for (const int code : {2001, 2002}) {
        SCOPED_TRACE(code);
        data.LoadData(code);
        ASSERT_FALSE(data.DataMissing());
        const RoleDataTable& table = data.RoleDataDic();
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table.Find(0, 1), 1);
        EXPECT_EQ(table.Find(1, 0), 2);
        // Find gives the record number or -1: the first number 1 exists but has no second number
        // 1, and 7 does not occur at all.
        EXPECT_EQ(table.Find(1, 1), -1);
        EXPECT_EQ(table.Find(7, 0), -1);
        EXPECT_EQ(Keys(table, 0, 0), std::vector<BallKey>{MakeBallKey(0, 1)});
        EXPECT_EQ(Keys(table, 0, 1), std::vector<BallKey>{MakeBallKey(1, 0)});
        // A neighbour no record names (9_9 in the text) reaches no ball and is dropped.
        EXPECT_EQ(Keys(table, 1, 0), (std::vector<BallKey>{MakeBallKey(0, 0), MakeBallKey(1, 0)}));
        EXPECT_TRUE(Keys(table, 2, 0).empty());
        EXPECT_EQ(Keys(table, 2, 1), std::vector<BallKey>{MakeBallKey(0, 0)});
    }

    const std::string good = role_data_file::Encode(ThreeBalls());
    std::string otherMagic = good, outOfRange = good, otherVersion = good;
    // Byte 3 still belongs to the magic and byte 4 to the version, so each edit trips its own
    // check.
    otherMagic[3] = 'X';
    otherVersion[4] = 2;
    // The file ends with the one far neighbour of the last record, a 16-bit number stored low byte
    // first; changing that byte turns 0 into 9, while only 0 to 2 exist.
    outOfRange[outOfRange.size() - 2] = 9;  // the last neighbour names record 9 of 3
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } bad[] = {
        {"another magic", otherMagic, "not a doll data file"},
        {"another version", otherVersion, "an unknown version"},
        {"cut short", good.substr(0, good.size() - 1), "its size does not match its counts"},
        {"only a header's start", good.substr(0, 10), "cut short in its header"},
        {"a neighbour out of range", outOfRange, "a neighbour names no record"},
    };
    int code = 3000;
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        Write("Doll" + std::to_string(++code) + ".bytes", c.bytes);
        std::vector<std::string> errors;
        const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        });
        data.LoadData(code);
        engine::Log::RemoveSink(sink);
        EXPECT_TRUE(data.DataMissing());
        // The three records come from Doll2002, loaded last above. A failed load sets the missing
        // flag but keeps the old table, so a filled table alone does not mean the latest load
        // worked.
        EXPECT_EQ(data.RoleDataDic().size(), 3u) << "the table read before stays";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Level/Doll" + std::to_string(code)), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

}  // namespace
