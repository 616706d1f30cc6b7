// The game killed outright (SIGKILL) at twenty moments of autoplay, each run going on from the
// store the last one left: every time the store must open intact and the progress in it (level,
// stage, gold) must never go back. The moments come from a fixed seed, so a failure repeats.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Progress {
    long long level = 0, stage = 0, gold = 0;
};

// The store's progress, after SQLite's own integrity check; false with the reason when the file
// does not open or is damaged.
bool ReadProgress(const std::string& path, Progress& out, std::string& reason) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        reason = "cannot open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    std::string check;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* into, int, char** values, char**) {
            *static_cast<std::string*>(into) += values[0] ? values[0] : "null";
            return 0;
        },
        &check, nullptr);
    bool ok = check == "ok";
    if (!ok) reason = "integrity check: " + check;
    sqlite3_stmt* select = nullptr;
    if (ok && sqlite3_prepare_v2(db, "SELECT key, integer, text FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
        out = {};
        while (sqlite3_step(select) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            if (key == "LEVEL") out.level = sqlite3_column_int64(select, 1);
            if (key == "STAGE_LEVEL") out.stage = sqlite3_column_int64(select, 1);
            if (key == "CURRENT_NAME" && sqlite3_column_text(select, 2))  // gold, kept as decimal text
                out.gold = std::stoll(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
        }
    } else if (ok) {
        ok = false;
        reason = "no prefs table: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ok;
}

TEST(KillAtRandomMoments, TheStoreStaysIntactAndProgressNeverGoesBack) {
    const std::string store = testing::TempDir() + "popdoll_kill_" + std::to_string(getpid()) + ".sqlite3";
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) std::remove((store + suffix).c_str());
    std::mt19937 moments(20);
    std::uniform_int_distribution<int> delayMs(150, 1800);
    Progress last;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        const int delay = delayMs(moments);
        const pid_t game = fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            // Every weapon owned: nothing to buy, so gold only grows.
            std::vector<std::string> args = {POPDOLL_EXE, "--headless", "--autoplay", "1000", "--ads", "instant",
                                             "--seed",    "1",          "--store",    store,  "--log", "/dev/null"};
            for (int id = 1001; id <= 1020; ++id) {
                args.emplace_back("--set");
                args.push_back("UnLockShopItemId" + std::to_string(id) + "=true");
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execv(POPDOLL_EXE, argv.data());
            _exit(127);
        }
        usleep(static_cast<useconds_t>(delay) * 1000);
        ::kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before " << delay << " ms, status " << status;
        Progress now;
        std::string reason;
        if (kill == 0 && !std::filesystem::exists(store)) continue;  // killed before the store was made
        ASSERT_TRUE(ReadProgress(store, now, reason)) << reason;
        EXPECT_GE(std::tie(now.level, now.stage), std::tie(last.level, last.stage)) << "after " << delay << " ms";
        EXPECT_GE(now.gold, last.gold) << "after " << delay << " ms";
        last = now;
    }
    // The runs did play: the kills came while stages were being won, not only during start-up.
    EXPECT_GT(last.gold, 0);
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) std::remove((store + suffix).c_str());
}

}  // namespace
