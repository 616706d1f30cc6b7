// Doll data files: a good one fills the ball table, a broken one is an error and counts as missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "game/battle/role_data_mgr.h"

namespace {

struct RoleDataTest : testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_roledata_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Level");
        engine::Resources::SetRoot(dir);
        RoleDataMgr::Instance() = RoleDataMgr();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / "Level" / name) << text; }
};

TEST_F(RoleDataTest, BrokenFilesAreLoggedAndCountAsMissing) {
    Write("Doll1001.json", R"({"target":[{"ballKey":"0_0","near1StrList":["0_1"],"near2StrList":[]},)"
                           R"({"ballKey":"0_1","near1StrList":["0_0"],"near2StrList":[]}]})");
    Write("Doll1002.json", R"({"target":[{"ballKey":"0_0", "near1StrList": )");  // cut short
    Write("Doll1003.json", R"({"target":[{"ballKey":7}]})");                      // wrong types
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    });
    RoleDataMgr& data = RoleDataMgr::Instance();
    data.LoadData(1002);
    data.LoadData(1003);
    EXPECT_TRUE(data.RoleDataDic().empty());
    data.LoadData(1001);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(data.RoleDataDic().size(), 2u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Level/Doll1002"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Level/Doll1003"), std::string::npos) << errors[1];
}

}  // namespace
