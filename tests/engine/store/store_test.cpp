// The key-value store: value round trips, the integer rules the game's booleans rest on, keys as
// data, durability across a killed process, and recovery from bad files and failed writes.
#include "engine/store/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Error lines logged while it lives.
class ErrorCapture {
public:
    // The sink keeps the address of this object, so the object must stay where it was made until
    // its destructor takes the sink out again.
    ErrorCapture()
        : handle_(Log::AddSink([this](const LogEntry& entry) {
              if (entry.level == LogLevel::Error) lines_.push_back(entry.text);
          })) {}
    ~ErrorCapture() { Log::RemoveSink(handle_); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    int handle_;
    std::vector<std::string> lines_;
};

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, which shows
// up as a failed comparison in the tests.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The unnamed stream closes at the end of the statement, so the bytes
// can be read by the next one.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Rows of `sql` run on the file by a plain SQLite connection; NULL reads as "NULL".
std::vector<std::vector<std::string>> Query(const fs::path& file, const char* sql) {
    // Opening creates the file if it is missing, which some tests use to build a database of their
    // own. Errors are not reported: a failing statement just yields no further rows.
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        // SQLite takes a plain C function pointer, so the lambda may capture nothing and reaches
        // the result through the void pointer. Returning 0 asks for the next row.
        sqlite3_exec(
            db, sql,
            [](void* out, int n, char** values, char**) {
                auto& result = *static_cast<std::vector<std::vector<std::string>>*>(out);
                result.emplace_back();
                for (int i = 0; i < n; ++i) result.back().emplace_back(values[i] ? values[i] : "NULL");
                return 0;
            },
            &rows, nullptr);
    }
    // SQLite can hand out a connection even when opening fails, and closing a null one does
    // nothing, so this call suits both outcomes.
    sqlite3_close(db);
    return rows;
}

// Local time in fields of fixed width from year to second, so comparing two stamps as text
// compares them in time.
std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Gives each test a fresh folder of its own, so that files moved aside, logs and locks of one test
// are not seen by another.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = fs::path(POPDOLL_BUILD_DIR) / "tmp";
        fs::create_directories(root);
        // mkdtemp writes the final name over the X's in place, so it needs a writable string,
        // which afterwards holds the real path.
        std::string pattern = (root / "store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Names in the folder that look like a moved-aside store.
    std::vector<std::string> MovedAside() const {
        // Looks for the marker anywhere in the name, so companion files moved along with the main
        // file are listed too.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(StoreFileTest, ValuesRoundTripWithinASessionAndAcrossReopening) {
    // The ends of the int range are included, where a conversion that loses a bit or a sign would
    // show.
    const std::vector<int> ints = {0, 1, -1, 1005, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // 1e-45f becomes the smallest float above zero and would turn into 0 if precision were lost on
    // the way.
    const std::vector<float> floats = {0.1f,
                                       -2.5f,
                                       1e-45f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The list has text that looks like a number, which must stay text, a string with a zero byte,
    // whose length has to be given to keep the part behind it, and one of 100000 characters.
    const std::vector<std::string> strings = {
        "", "0", "9223372036854775807", "金币 不足", std::string("a\0b", 3), std::string(100000, 'x')};
    // Run once on the store that wrote the values and once after reopening. The defaults 7 and
    // "default" are in none of the lists, so a value that was not found cannot pass for a stored
    // one.
    const auto check = [&](const KeyValueStore& store) {
        for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i) {
            EXPECT_EQ(store.GetFloat("f" + std::to_string(i), 7.0f), floats[i]);
        }
        for (std::size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), strings[i]);
        }
        // Checked apart from the list because NaN compares unequal even to itself. SQLite also
        // turns a NaN bound as a value into NULL, so it is a case of its own for the store.
        EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
    };
    {
        // The inner block closes this store before the file is opened again: a second store on a
        // file in use would be refused.
        KeyValueStore store(file_.string());
        ASSERT_TRUE(store.IsPersistent());
        for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
        for (std::size_t i = 0; i < floats.size(); ++i) EXPECT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
        for (std::size_t i = 0; i < strings.size(); ++i) {
            EXPECT_TRUE(store.SetString("s" + std::to_string(i), strings[i]));
        }
        EXPECT_TRUE(store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        check(store);
    }
    // The temporary store lives until the call returns, so the checks read from an open store.
    check(KeyValueStore(file_.string()));
}

// The game stores a boolean as 1 or 0 and reads "true" only for exactly 1: the store must keep
// integers as written and hand back the caller's default for an absent key.
TEST(KeyValueStore, IntegersBehindTheGamesBooleansAreKeptExactly) {
    KeyValueStore store(KeyValueStore::InMemory);
    EXPECT_FALSE(store.HasKey("FIRST_REWARD"));
    // Two different defaults for the same absent key show that the answer is the caller's and not
    // some stored 0.
    EXPECT_EQ(store.GetInt("FIRST_REWARD", 1), 1);
    EXPECT_EQ(store.GetInt("FIRST_REWARD", 0), 0);

    ASSERT_TRUE(store.SetInt("FIRST_REWARD", 1));
    // Each default is the opposite of the stored value, so falling back to it would be noticed.
    EXPECT_EQ(store.GetInt("FIRST_REWARD", 0), 1);
    ASSERT_TRUE(store.SetInt("FIRST_REWARD", 0));
    EXPECT_EQ(store.GetInt("FIRST_REWARD", 1), 0);
    EXPECT_TRUE(store.HasKey("FIRST_REWARD"));

    ASSERT_TRUE(store.SetInt("OpenMusic", 2));
    EXPECT_EQ(store.GetInt("OpenMusic", 1), 2);  // not folded to 1: the game reads this as false
}

TEST(KeyValueStore, AKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    KeyValueStore store(KeyValueStore::InMemory);
    ASSERT_TRUE(store.SetFloat("k", 1.5f));
    // Asking for the wrong kind gives the default and leaves the entry alone: the float is still
    // there two lines on.
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetFloat("k", 0.0f), 1.5f);

    ASSERT_TRUE(store.SetString("k", "12"));  // no conversion between kinds
    EXPECT_EQ(store.GetInt("k", 7), 7);
    EXPECT_EQ(store.GetFloat("k", 0.25f), 0.25f);
    EXPECT_EQ(store.GetString("k", "d"), "12");

    // A set with another kind replaces the entry, so the text "12" no longer answers.
    ASSERT_TRUE(store.SetInt("k", 3));
    EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    EXPECT_EQ(store.GetInt("k", 7), 3);
    EXPECT_TRUE(store.HasKey("k"));
}

TEST_F(StoreFileTest, TheFileShowsOneRowPerKeyWithOnlyItsKindsColumnSet) {
    {
        KeyValueStore store(file_.string());
        // The same key is first text and then an integer; the row below must show the text column
        // empty again.
        ASSERT_TRUE(store.SetString("level", "old text"));
        ASSERT_TRUE(store.SetInt("level", 7));  // a change of kind leaves no stale text behind
        ASSERT_TRUE(store.SetFloat("volume", 0.5f));
        ASSERT_TRUE(store.SetString("CURRENT_NAME", "123"));
    }
    using Row = std::vector<std::string>;
    // The columns are key, kind, integer, real and text. Capital letters sort before small ones,
    // which puts CURRENT_NAME first.
    EXPECT_EQ(Query(file_, "SELECT * FROM prefs ORDER BY key"),
              (std::vector<Row>{{"CURRENT_NAME", "string", "NULL", "NULL", "123"},
                                {"level", "int", "7", "NULL", "NULL"},
                                {"volume", "float", "NULL", "0.5", "NULL"}}));
    // The write-ahead mode is recorded in the file itself, so a separate connection opened after
    // the store has closed still reports it.
    EXPECT_EQ(Query(file_, "PRAGMA journal_mode"), (std::vector<Row>{{"wal"}}));
}

TEST_F(StoreFileTest, DeletingKeysIsCommittedAndTheStoreStaysWritable) {
    {
        KeyValueStore store(file_.string());
        for (const char* key : {"LEVEL", "STAGE_LEVEL", "USE_WEAPON"}) ASSERT_TRUE(store.SetInt(key, 4));
        EXPECT_TRUE(store.DeleteKey("STAGE_LEVEL"));
        // Deleting a key that is not there counts as success.
        EXPECT_TRUE(store.DeleteKey("never stored"));
        EXPECT_FALSE(store.HasKey("STAGE_LEVEL"));
        EXPECT_EQ(store.GetInt("LEVEL", 1), 4);
    }
    {
        // Opened anew, so the missing key shows that the deletion reached the file and not only
        // the running store.
        KeyValueStore store(file_.string());
        EXPECT_FALSE(store.HasKey("STAGE_LEVEL"));
        EXPECT_TRUE(store.HasKey("USE_WEAPON"));
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_FALSE(store.HasKey("LEVEL"));
        EXPECT_FALSE(store.HasKey("USE_WEAPON"));
        // A write after everything has been deleted needs the table to be still there; the third
        // opening finds this value.
        EXPECT_TRUE(store.SetInt("LEVEL", 9));
    }
    KeyValueStore store(file_.string());
    EXPECT_EQ(store.GetInt("LEVEL", 1), 9);
    EXPECT_FALSE(store.HasKey("USE_WEAPON"));
}

TEST_F(StoreFileTest, KeysAreDataNeverSql) {
    // Quotes and semicolons would break out of a statement put together from text, and % and _ are
    // wildcards in a LIKE comparison. Keys that would match one another stand side by side on
    // purpose.
    const std::vector<std::string> keys = {"'; drop table prefs; --",
                                           "\"); DELETE FROM prefs; --",
                                           "a%",
                                           "ab",
                                           "a_",
                                           "",
                                           " ",
                                           "UnLockShopItemId1001",
                                           "键"};
    {
        KeyValueStore store(file_.string());
        // All keys are written before the first is read, each with its own number, so a write that
        // hit a second key would change a value checked later.
        for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store.SetInt(keys[i], static_cast<int>(i) + 100));
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) + 100);
        // Taken as a pattern, this key would also remove "ab" and "a_".
        EXPECT_TRUE(store.DeleteKey("a%"));
        EXPECT_TRUE(store.HasKey("ab"));  // no pattern matching either
        EXPECT_FALSE(store.HasKey("a"));
    }
    // Nine keys were stored and one was deleted.
    EXPECT_EQ(Query(file_, "SELECT count(*) FROM prefs"), (std::vector<std::vector<std::string>>{{"8"}}));
}

// A value whose write has returned is on disk even if the process dies on the next instruction.
TEST_F(StoreFileTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    {
        KeyValueStore store(file_.string());
        // The store is closed before the fork. The child can then open it itself, and no SQLite
        // connection is carried into the new process, which SQLite does not allow.
        ASSERT_TRUE(store.SetInt("LEVEL", 3));
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store(file_.string());
        // The new values differ from the 3 saved before and from the defaults used below, so only
        // the child's writes can satisfy the checks.
        const bool written = store.SetInt("LEVEL", 12) && store.SetString("CURRENT_NAME", "123456789012") &&
                             store.SetFloat("volume", 0.75f);
        // _exit leaves at once, without running the test program's own shutdown a second time in
        // the child.
        if (!written) _exit(1);
        // SIGKILL cannot be caught, so no destructor runs and the store has no chance to finish
        // anything on the way out. The _exit behind it is reached only if the signal could not be
        // sent.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A normal exit would mean that the child never got to the kill: code 1 stands for a failed
    // write.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The killed connection never checkpointed: the values are only in the write-ahead log.
    ASSERT_TRUE(fs::exists(dir_ / "prefs.sqlite3-wal"));
    EXPECT_GT(fs::file_size(dir_ / "prefs.sqlite3-wal"), 0u);

    // Opening has to replay the log, and must not take the dead process for a game still running.
    KeyValueStore store(file_.string());
    EXPECT_EQ(store.GetInt("LEVEL", 1), 12);
    EXPECT_EQ(store.GetString("CURRENT_NAME", "0"), "123456789012");
    EXPECT_EQ(store.GetFloat("volume", 1.0f), 0.75f);
}

// One way to spoil a store file. The bytes returned have to be exactly those left on disk, because
// the test compares them with the file after it was moved.
struct BadFile {
    const char* name;
    std::string (*make)(const fs::path& file);  // writes the bad file, returns its bytes
};

std::string RandomBytes(const fs::path& file) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 generator(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    WriteBytes(file, bytes);
    return bytes;
}

// The file is read only after the inner block has closed the store, as closing the last connection
// moves the write-ahead log into the main file. The 300 rows spread over several pages, which the
// damaged-page case needs.
std::string FilledStore(const fs::path& file) {
    {
        KeyValueStore store(file.string());
        for (int i = 0; i < 300; ++i) store.SetString("UnLockShopItemId" + std::to_string(i), std::string(40, 'v'));
    }
    return ReadBytes(file);
}

std::string TruncatedHeader(const fs::path& file) {
    // An SQLite file starts with a header of 100 bytes, so 60 bytes end in the middle of it.
    const std::string bytes = FilledStore(file).substr(0, 60);
    WriteBytes(file, bytes);
    return bytes;
}

std::string DamagedPage(const fs::path& file) {
    std::string bytes = FilledStore(file);
    // Skips the first page, of SQLite's default size, and overwrites the start of the second. The
    // header stays intact, so the damage shows only once the contents are looked at.
    const std::size_t pageSize = 4096;
    for (std::size_t i = pageSize; i < pageSize + 64; ++i) bytes[i] = '\xff';
    WriteBytes(file, bytes);
    return bytes;
}

std::string ForeignTable(const fs::path& file) {
    // SQLite sees nothing wrong with this file. It is unfit only because its prefs table has other
    // columns than the store needs.
    Query(file, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)");
    return ReadBytes(file);
}

class BadStoreFileTest : public StoreFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStoreFileTest, IsMovedAsideWithATimeStampAndPlayGoesOnFromDefaults) {
    const std::string bytes = GetParam().make(file_);
    const std::string walBytes = "left over from a crash";
    // A leftover log under the old name would otherwise lie next to the fresh database and be
    // taken as belonging to it, so it has to move together with the bad file.
    WriteBytes(dir_ / "prefs.sqlite3-wal", walBytes);
    // Taken just before the store opens, and again just after, so the stamp in the file name has
    // to lie between the two even when a second ticks over.
    const std::string before = Stamp(std::time(nullptr));

    // Created outside the block, so it also counts lines logged when the store closes and when it
    // is opened again.
    ErrorCapture errors;
    {
        KeyValueStore store(file_.string());
        const std::string after = Stamp(std::time(nullptr));

        // The file, its write-ahead log and (SQLite's own) shared-memory index.
        std::vector<std::string> moved = MovedAside();
        ASSERT_FALSE(moved.empty());
        // The companion files carry the main file's name plus a suffix, and a shorter name sorts
        // before its extensions, so the main file comes first.
        std::sort(moved.begin(), moved.end());
        const std::string mainName = moved[0];
        for (const std::string& name : moved) EXPECT_TRUE(name.starts_with(mainName)) << name;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(mainName, match, std::regex(R"(prefs\.sqlite3\.corrupt-(\d{8}-\d{6}))")))
            << mainName;
        EXPECT_LE(before, match[1].str());
        EXPECT_GE(after, match[1].str());
        // Moving must not alter the content, so that a player's damaged file could still be
        // examined.
        EXPECT_EQ(ReadBytes(dir_ / mainName), bytes);
        EXPECT_EQ(ReadBytes(dir_ / (mainName + "-wal")), walBytes);

        // One line has to do for the whole event, and it names both the old place and the new one.
        ASSERT_EQ(errors.Lines().size(), 1u);
        EXPECT_THAT(errors.Lines()[0], HasSubstr(file_.string()));
        EXPECT_THAT(errors.Lines()[0], HasSubstr((dir_ / mainName).string()));

        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), file_.string());
        // This key was in the stores that were filled before being spoiled, so its absence shows
        // that the new store starts from nothing.
        EXPECT_FALSE(store.HasKey("UnLockShopItemId1"));
        EXPECT_EQ(store.GetInt("LEVEL", 1), 1);
        EXPECT_TRUE(store.SetInt("LEVEL", 2));
    }
    // Opened again, the new file is accepted and holds the write; the unchanged line count below
    // shows that it was not moved aside in turn.
    EXPECT_EQ(KeyValueStore(file_.string()).GetInt("LEVEL", 1), 2);
    EXPECT_EQ(errors.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreFileTest,
                         ::testing::Values(BadFile{"RandomBytes", RandomBytes},
                                           BadFile{"TruncatedHeader", TruncatedHeader},
                                           BadFile{"DamagedPage", DamagedPage}, BadFile{"ForeignTable", ForeignTable}),
                         [](const ::testing::TestParamInfo<BadFile>& file) { return std::string(file.param.name); });

TEST_F(StoreFileTest, UsableFilesWithoutTheTableAreKept) {
    for (const char* sql : {"", "CREATE TABLE notes (text); INSERT INTO notes VALUES ('keep me')"}) {
        fs::remove(file_);
        WriteBytes(file_, "");
        Query(file_, sql);
        ErrorCapture errors;
        {
            KeyValueStore store(file_.string());
            EXPECT_TRUE(store.SetInt("LEVEL", 5));
        }
        EXPECT_TRUE(errors.Lines().empty()) << sql;
        EXPECT_TRUE(MovedAside().empty()) << sql;
        EXPECT_EQ(KeyValueStore(file_.string()).GetInt("LEVEL", 1), 5) << sql;
    }
    // Reads what the last pass left, as a pass deletes the file only at its start. The foreign
    // table has to survive next to the one the store added.
    EXPECT_EQ(Query(file_, "SELECT text FROM notes"), (std::vector<std::vector<std::string>>{{"keep me"}}));
}

TEST_F(StoreFileTest, AFolderThatCannotBeCreatedFallsBackToMemory) {
    // A plain file where a folder is needed stops the creation for any user, even root, whom
    // missing permissions would not stop.
    WriteBytes(dir_ / "plain-file", "not a folder");
    const std::string path = (dir_ / "plain-file" / "popdoll" / "prefs.sqlite3").string();
    ErrorCapture errors;
    KeyValueStore store(path);
    ASSERT_EQ(errors.Lines().size(), 1u);
    EXPECT_THAT(errors.Lines()[0], HasSubstr(path));
    EXPECT_FALSE(store.IsPersistent());
    // After the fallback a write still reports success, since it holds for the running session.
    EXPECT_TRUE(store.SetInt("LEVEL", 6));
    EXPECT_EQ(store.GetInt("LEVEL", 1), 6);
}

// A write the file system refuses (here: a file size limit, as a full disk would) reports failure,
// logs, leaves the old value and the store usable. Run in a child so the limit stays there.
TEST_F(StoreFileTest, AFailedWriteIsReportedAndLeavesThePreviousValue) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends a process that passes the size limit. When it is ignored,
        // the write call fails with an error instead, which is the case wanted here.
        signal(SIGXFSZ, SIG_IGN);
        int failed = 0;
        {
            KeyValueStore store(file_.string());
            if (!store.SetString("CURRENT_NAME", "500")) _exit(10);
            // The value written below has 2 MiB and cannot fit under 256 KiB, while the small
            // write after it still can.
            const rlimit limit{256 * 1024, 256 * 1024};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(11);
            ErrorCapture errors;
            // Each check sets a bit of its own, so one exit code tells the parent all that failed:
            // 6 would be 2 + 4, no error line and the old value lost. Checks made by the test
            // framework in the child would not reach the parent.
            if (store.SetString("CURRENT_NAME", std::string(2 * 1024 * 1024, '9'))) failed |= 1;
            if (errors.Lines().size() != 1 || errors.Lines()[0].find("CURRENT_NAME") == std::string::npos) failed |= 2;
            if (store.GetString("CURRENT_NAME", "0") != "500") failed |= 4;
            if (!store.SetInt("LEVEL", 8)) failed |= 8;
        }
        // The block above has closed the store, so this reads what really reached the file.
        if (KeyValueStore(file_.string()).GetInt("LEVEL", 1) != 8) failed |= 16;
        _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1: reported success, 2: no error line, 4: old value lost, "
                                         "8: no later write, 16: later write not on disk";
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old text is copied right away, because changing the variable may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again and not left behind with a value.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KeyValueStore, DefaultPathFollowsTheDataHomeRules) {
    struct Case {
        std::optional<std::string> dataHome, home;
        std::string expected;
    };
    // A relative data folder is passed over in favour of the home folder, and without either
    // variable there is no path to offer.
    const std::vector<Case> cases = {
        {"/data", "/home/p", "/data/popdoll/prefs.sqlite3"},
        {std::nullopt, "/home/p", "/home/p/.local/share/popdoll/prefs.sqlite3"},
        {"", "/home/p", "/home/p/.local/share/popdoll/prefs.sqlite3"},
        {"relative/dir", "/home/p", "/home/p/.local/share/popdoll/prefs.sqlite3"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Both objects go out of scope at the end of each pass, so the next case starts from the
        // real environment again.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(KeyValueStore::DefaultPath(), c.expected) << c.dataHome.value_or("(unset)");
    }
}

TEST_F(StoreFileTest, TheSharedStoreOpensTheDefaultFileUnlessToldOtherwise) {
    ScopedEnv dataHome("XDG_DATA_HOME", dir_.string());
    // An earlier test may have left a shared store open. After closing, the next Get opens one
    // anew and so sees the changed environment.
    Store::Close();
    const fs::path expected = dir_ / "popdoll" / "prefs.sqlite3";
    EXPECT_EQ(Store::Get().Path(), expected.string());
    EXPECT_TRUE(Store::Get().SetInt("LEVEL", 4));
    EXPECT_TRUE(fs::exists(expected));

    // Open replaces the shared store, so the Get that follows also answers from the empty one in
    // memory.
    EXPECT_FALSE(Store::Open(KeyValueStore::InMemory).HasKey("LEVEL"));
    EXPECT_FALSE(Store::Get().HasKey("LEVEL"));
    EXPECT_EQ(Store::Open(expected.string()).GetInt("LEVEL", 1), 4);
    // Closed while the folder still exists, as the fixture deletes it right after the test.
    Store::Close();
}

// Warning lines logged while it lives.
class WarningCapture {
public:
    // Works as the capture of error lines does and has to stay in place for the same reason.
    WarningCapture()
        : handle_(Log::AddSink([this](const LogEntry& entry) {
              if (entry.level == LogLevel::Warning) lines_.push_back(entry.text);
          })) {}
    ~WarningCapture() { Log::RemoveSink(handle_); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    int handle_;
    std::vector<std::string> lines_;
};

// A file edited by hand, in a table without the constraints the store creates, may hold rows no
// write makes. Each reads as the caller's default, with one warning per key however often read.
TEST_F(StoreFileTest, RowsNoWriteMakesReadAsTheDefaultWithOneWarning) {
    // SQLite keeps text such as 'twelve' even in an INTEGER column, because it cannot be turned
    // into a number. 1099511627776 is 2 to the power of 40 and far too large for a 32-bit int.
    Query(file_,
          "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT, integer INTEGER, real REAL, text TEXT) "
          "WITHOUT ROWID;"
          "INSERT INTO prefs VALUES ('nullKind', NULL, 5, 2.5, 'x');"
          "INSERT INTO prefs VALUES ('unknownKind', 'bool', 1, NULL, NULL);"
          "INSERT INTO prefs VALUES ('intWithoutValue', 'int', NULL, NULL, NULL);"
          "INSERT INTO prefs VALUES ('intAsText', 'int', 'twelve', NULL, NULL);"
          "INSERT INTO prefs VALUES ('intTooWide', 'int', 1099511627776, NULL, NULL);"
          "INSERT INTO prefs VALUES ('stringAsBlob', 'string', NULL, NULL, x'00ff');"
          "INSERT INTO prefs VALUES ('floatAsText', 'float', NULL, 'half', NULL);"
          "INSERT INTO prefs VALUES ('good', 'int', 7, NULL, NULL);");
    // The order matters: the warnings are compared with this list one by one, and each is due when
    // its key is first read.
    const std::vector<std::string> odd = {"nullKind",   "unknownKind",  "intWithoutValue", "intAsText",
                                          "intTooWide", "stringAsBlob", "floatAsText"};
    WarningCapture warnings;
    ErrorCapture errors;
    KeyValueStore store(file_.string());
    ASSERT_TRUE(store.IsPersistent());
    // Two passes with three getters read each key six times, and still only one warning per key is
    // allowed.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& key : odd) {
            EXPECT_EQ(store.GetInt(key, -3), -3) << key;
            EXPECT_EQ(store.GetFloat(key, -3.0f), -3.0f) << key;
            EXPECT_EQ(store.GetString(key, "default"), "default") << key;
            // The row exists even though no getter can use it, so the key counts as present.
            EXPECT_TRUE(store.HasKey(key)) << key;
        }
    }
    EXPECT_EQ(store.GetInt("good", 0), 7);
    ASSERT_EQ(warnings.Lines().size(), odd.size());
    for (std::size_t i = 0; i < odd.size(); ++i) EXPECT_THAT(warnings.Lines()[i], HasSubstr(odd[i]));
    EXPECT_TRUE(errors.Lines().empty());
    // A write puts the row right.
    ASSERT_TRUE(store.SetInt("nullKind", 9));
    EXPECT_EQ(store.GetInt("nullKind", 0), 9);
    EXPECT_TRUE(MovedAside().empty());
}

// Only a regular file SQLite opened and found damaged is ever moved aside: anything else at the
// path is refused, untouched, with one error line.
TEST_F(StoreFileTest, APathThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    const fs::path folder = dir_ / "a-folder";
    fs::create_directories(folder / "inside");
    WriteBytes(folder / "inside" / "note", "keep me");
    // One path is a folder and the other a device; both exist and can be looked at, but neither
    // can hold a database.
    for (const std::string& path : {folder.string(), std::string("/dev/null")}) {
        ErrorCapture errors;
        {
            KeyValueStore store(path);
            EXPECT_EQ(store.refusal(), KeyValueStore::Refusal::NotAFile) << path;
            EXPECT_FALSE(store.IsPersistent()) << path;
            EXPECT_TRUE(store.SetInt("LEVEL", 2));  // the session goes on in memory
            EXPECT_EQ(store.GetInt("LEVEL", 1), 2);
        }
        ASSERT_EQ(errors.Lines().size(), 1u) << path;
        EXPECT_THAT(errors.Lines()[0], HasSubstr(path));
        EXPECT_THAT(errors.Lines()[0], HasSubstr("not a store file"));
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside" / "note"), "keep me");
    EXPECT_TRUE(MovedAside().empty());
    // Nothing may be left beside the folder either, not even a lock file.
    EXPECT_FALSE(fs::exists(folder.string() + ".lock"));
}

// Two games on one store would overwrite each other's progress: the second is refused while the
// first runs, and the store is free again once the first is gone.
TEST_F(StoreFileTest, AStoreInUseByAnotherGameIsRefused) {
    // Held by pointer so that the first store can be closed in the middle of the test.
    auto first = std::make_unique<KeyValueStore>(file_.string());
    ASSERT_TRUE(first->SetInt("LEVEL", 4));
    {
        ErrorCapture errors;
        KeyValueStore second(file_.string());
        EXPECT_EQ(second.refusal(), KeyValueStore::Refusal::InUse);
        EXPECT_FALSE(second.IsPersistent());
        // A store refused for this reason starts empty in memory and does not show the other
        // game's values.
        EXPECT_FALSE(second.HasKey("LEVEL"));
        ASSERT_EQ(errors.Lines().size(), 1u);
        EXPECT_THAT(errors.Lines()[0], HasSubstr("in use by another running game"));
    }
    // Also from another process, and the refused store changed nothing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore other(file_.string());
        // The exit code carries the answer, as the parent cannot see the child's variables.
        _exit(other.refusal() == KeyValueStore::Refusal::InUse ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(first->GetInt("LEVEL", 1), 4);
    EXPECT_TRUE(first->SetInt("LEVEL", 5));
    // Closing the first store has to free the file at once for the next one.
    first.reset();
    KeyValueStore again(file_.string());
    EXPECT_EQ(again.refusal(), KeyValueStore::Refusal::None);
    EXPECT_EQ(again.GetInt("LEVEL", 1), 5);
}

// While another program holds a write transaction, writes neither block nor get lost: they wait
// in memory (reads see them), one warning says so, and they are committed in order once the lock
// is free, by the next flush or at close.
TEST_F(StoreFileTest, WritesBlockedByAnotherProgramWaitAndAreSavedLater) {
    sqlite3* other = nullptr;
    // BEGIN IMMEDIATE takes the write lock straight away without changing anything, as a program
    // in the middle of a write would. In write-ahead mode others can still read.
    const auto holdLock = [&] {
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    const auto releaseLock = [&] {
        // The transaction wrote nothing, so committing it only frees the lock.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
    };
    using Rows = std::vector<std::vector<std::string>>;
    {
        KeyValueStore store(file_.string());
        ASSERT_TRUE(store.SetInt("LEVEL", 2));
        ASSERT_TRUE(store.SetString("CURRENT_NAME", "100"));
        holdLock();
        WarningCapture warnings;
        ErrorCapture errors;
        // True means here that the change was accepted; it is still waiting in memory.
        EXPECT_TRUE(store.SetInt("LEVEL", 3));
        EXPECT_TRUE(store.SetString("CURRENT_NAME", "600"));
        EXPECT_TRUE(store.SetInt("LEVEL", 4));
        EXPECT_TRUE(store.DeleteKey("CURRENT_NAME"));
        EXPECT_TRUE(store.SetInt("STAGE_LEVEL", 1));
        EXPECT_EQ(store.PendingWrites(), 3u);  // one change per key: the last
        // The waiting change hides the 2 that is still in the file.
        EXPECT_EQ(store.GetInt("LEVEL", 1), 4);
        EXPECT_FALSE(store.HasKey("CURRENT_NAME"));
        EXPECT_EQ(store.GetInt("STAGE_LEVEL", 0), 1);
        // The lock is still held, so nothing can go out, and this further attempt must not add a
        // second warning.
        EXPECT_FALSE(store.FlushPending());
        EXPECT_EQ(warnings.Lines().size(), 1u);
        EXPECT_TRUE(errors.Lines().empty());
        releaseLock();
        // Freeing the lock does not write anything by itself: the file keeps the old value until
        // the store tries again.
        EXPECT_EQ(Query(file_, "SELECT integer FROM prefs WHERE key = 'LEVEL'"), (Rows{{"2"}}));

        EXPECT_TRUE(store.FlushPending());
        EXPECT_EQ(store.PendingWrites(), 0u);
        // The waiting deletion went out as well, so CURRENT_NAME has no row any more.
        EXPECT_EQ(Query(file_, "SELECT key, integer, text FROM prefs ORDER BY key"),
                  (Rows{{"LEVEL", "4", "NULL"}, {"STAGE_LEVEL", "1", "NULL"}}));

        // Waiting changes also go out at close; a delete of every key counts as one.
        holdLock();
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_TRUE(store.SetInt("LEVEL", 9));
        // The deletion of all keys and the later LEVEL are two changes. They have to go out in
        // this order, or the deletion would take the new value with it.
        EXPECT_EQ(store.PendingWrites(), 2u);
        EXPECT_FALSE(store.HasKey("STAGE_LEVEL"));
        releaseLock();
        EXPECT_TRUE(errors.Lines().empty());
    }
    // The end of the block closed the store with both changes waiting, and only the value set
    // after the deletion is in the file.
    EXPECT_EQ(Query(file_, "SELECT key, integer FROM prefs ORDER BY key"), (Rows{{"LEVEL", "9"}}));
}

// Runs `body` in a child that can't write to the store's folder (as root, under the unprivileged
// user nobody, for whom the folder's permissions count); its exit code back.
int InReadOnlyFolder(const fs::path& dir, const std::function<int()>& body) {
    // Write permission is taken from everyone, but that does not bind root, hence the change of
    // user in the child.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once the user is no longer root, the process may not
        // change it any more. Code 100 reports that the switch failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Runs only after the child has ended, and gives the owner write access back so that the
    // fixture can delete the folder.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    // A child ended by a signal has no exit code, so -1 stands for it and equals none of the
    // results a body returns.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a folder nobody may write to, neither a write-ahead log nor a rollback journal can be made:
// the saved values are played with from a copy in memory, and one error line says that changes
// last this session only.
TEST_F(StoreFileTest, AFileInAReadOnlyFolderIsPlayedFromACopyInMemory) {
    // Both journal modes are tried, since they need different extra files in the folder, and the
    // store has to cope with either.
    for (const char* journal : {"wal", "delete"}) {
        fs::remove(file_);
        {
            KeyValueStore store(file_.string());
            ASSERT_TRUE(store.SetInt("LEVEL", 4));
            ASSERT_TRUE(store.SetString("CURRENT_NAME", "12345"));
        }
        // The mode is stored in the file, so the child's connection will meet it.
        Query(file_, (std::string("PRAGMA journal_mode=") + journal).c_str());
        // Others need read access, because the child may run as a different user than the one who
        // made the file.
        fs::permissions(
            file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        // Taken after the mode was changed, as that rewrites part of the file.
        const std::string bytes = ReadBytes(file_);
        const int result = InReadOnlyFolder(dir_, [&] {
            ErrorCapture errors;
            int failed = 0;
            {
                KeyValueStore store(file_.string());
                if (store.IsPersistent() || !store.FellBackToMemory()) failed |= 1;
                // Unlike a refused store, this one starts with the saved values.
                if (store.GetInt("LEVEL", 1) != 4 || store.GetString("CURRENT_NAME", "0") != "12345") failed |= 2;
                if (!store.SetInt("LEVEL", 5) || store.GetInt("LEVEL", 1) != 5) failed |= 4;
                // The path still names the file that was asked for, even though the values are now
                // kept in memory.
                if (store.Path() != file_.string()) failed |= 8;
            }
            // Checked after the store has closed, so a line logged on closing would be counted
            // too.
            if (errors.Lines().size() != 1 || errors.Lines()[0].find("this session only") == std::string::npos)
                failed |= 16;
            return failed;
        });
        EXPECT_EQ(result, 0) << journal
                             << ": bit 1: not in memory, 2: saved values not read, 4: no session writes, "
                                "8: path lost, 16: not one error line";
        // The child changed LEVEL to 5 in its session, and none of that may show in the file.
        EXPECT_EQ(ReadBytes(file_), bytes) << journal;
    }
}

}  // namespace
}  // namespace engine
