// A template with a bad value does not stop the game: with the default weapon's position written
// as three words, start-up still reaches the main menu, and the log has one error line naming
// the file and the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/core/game_state_mgr.h"
#include "game/ui/window_mgr.h"
#include "tests/game/support/game_harness.h"
#include "tests/game/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// The build's assets seen through links, with the one file at rel written out with text.
fs::path AssetsWith(const fs::path& rel, const std::string& text) {
    const fs::path built = fs::path(POPDOLL_BUILD_DIR) / "assets";
    const fs::path root = fs::path(testing::TempDir()) / ("popdoll_bad_template_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::path from = built, to = root;
    for (const fs::path& part : rel) {
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.path().filename() != part) fs::create_symlink(entry.path(), to / entry.path().filename());
        from /= part;
        to /= part;
    }
    std::ofstream(to) << text;
    return root;
}

TEST(BadTemplate, AWeaponWithAPositionOfWordsStillBootsToTheMainMenu) {
    const fs::path rel = "Prefab/Weapon/Weapon1005.json";
    std::ifstream in(fs::path(POPDOLL_BUILD_DIR) / "assets" / rel);
    nlohmann::json weapon = nlohmann::json::parse(in);
    weapon["transform"]["position"] = {"a", "b", "c"};
    const fs::path assets = AssetsWith(rel, weapon.dump());

    LogCapture log;
    {
        GameHarness::Options options;
        options.assets = assets.string();
        GameHarness game(options);
        game.Boot();
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
        EXPECT_TRUE(WindowMgr::Instance().IsOpen("MainWindow"));
    }
    fs::remove_all(assets);

    ASSERT_EQ(log.errors.size(), 1u) << (log.errors.empty() ? "no error line" : log.errors.back());
    EXPECT_NE(log.errors[0].find("Weapon1005.json"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("transform.position"), std::string::npos) << log.errors[0];
}

}  // namespace
