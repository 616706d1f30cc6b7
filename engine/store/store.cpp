// The SQLite side of the store: opening and checking the file, moving a bad one aside, and the
// four prepared statements every read and write goes through.
#include "engine/store/store.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "integer INTEGER, real REAL, text TEXT) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT kind, integer, real, text FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (key, kind, integer, real, text) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kDeleteKey = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

constexpr std::array<const char*, 5> kColumns = {"key", "kind", "integer", "real", "text"};

// Another copy of the game may hold the write lock for a moment; wait rather than fail.
constexpr int kBusyTimeoutMs = 1000;

// Files SQLite keeps beside a database belong to it and move aside with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

enum class Kind { Absent, Int, Float, String, Unreadable };

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "int";
        case Kind::Float:
            return "float";
        case Kind::String:
            return "string";
        default:
            return "";
    }
}

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Makes a statement ready for its next use and drops the views bound to it.
void Rewind(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Runs a write whose parameters are bound; empty on success, otherwise why it failed.
std::string StepWrite(sqlite3* db, sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    Rewind(statement);
    return error;
}

// The first column of the first row of `sql` (empty when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            result.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// SQLite's check report as one log line.
std::string OneLine(std::string report) {
    constexpr std::string_view banner = "*** in database main ***\n";
    if (report.starts_with(banner)) report.erase(0, banner.size());
    for (std::size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at)) {
        report.replace(at, 1, "; ");
    }
    return report;
}

// Whether prefs has every column the statements name and is keyed by `key` (so a write replaces).
bool HasOurLayout(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &statement, nullptr) != SQLITE_OK) return false;
    std::size_t found = 0;
    bool keyIsPrimary = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string_view name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        for (const char* column : kColumns) {
            if (name == column) ++found;
        }
        if (name == "key") keyIsPrimary = sqlite3_column_int(statement, 5) == 1;
    }
    sqlite3_finalize(statement);
    return found == kColumns.size() && keyIsPrimary;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its companions to "<path>.corrupt-<time stamp>"; the new name, or empty
// with `error` set when the file itself could not be moved.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string stamped = path + ".corrupt-" + TimeStamp();
    std::string target = stamped;
    std::error_code ec;
    // A second bad file within the same second must not replace the first one.
    for (int n = 2; fs::exists(target, ec); ++n) target = stamped + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            Log::Warning("store {}: could not move {} aside ({}); removing it", path, companion, ec.message());
            fs::remove(companion, ec);
        }
    }
    return target;
}

}  // namespace

enum class KeyValueStore::OpenError {
    None,
    BadFile,     ///< the file's contents or permissions are at fault: move it aside
    Unavailable  ///< the file may be fine but can't be used now (locked, disk full or failing, no folder)
};

struct KeyValueStore::Value {
    Kind kind = Kind::Absent;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

KeyValueStore::KeyValueStore(const std::string& path) {
    std::string reason;
    const auto fallBackToMemory = [&] {
        if (Open(InMemory, reason) != OpenError::None) {
            Log::Error("store: even an in-memory store failed ({}); nothing will be kept", reason);
        }
    };
    if (path == InMemory) {
        fallBackToMemory();
        return;
    }
    if (path.empty()) {
        Log::Error(
            "store: no file to keep the player's values in (XDG_DATA_HOME and HOME are unset); "
            "they last this session only");
        fallBackToMemory();
        return;
    }
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        Log::Error("store {}: cannot create folder {} ({}); values last this session only", path, folder.string(),
                   ec ? ec.message() : "not a folder");
        fallBackToMemory();
        return;
    }

    OpenError error = Open(path, reason);
    if (error == OpenError::None) return;
    if (error == OpenError::BadFile && fs::exists(path, ec)) {
        std::string moveError;
        const std::string movedTo = MoveAside(path, moveError);
        if (movedTo.empty()) {
            Log::Error("store {}: unusable ({}) and could not be moved aside ({}); values last this session only", path,
                       reason, moveError);
            fallBackToMemory();
            return;
        }
        Log::Error("store {}: unusable ({}); moved aside to {}; play starts from defaults in a new store", path, reason,
                   movedTo);
        error = Open(path, reason);
        if (error == OpenError::None) return;
    }
    Log::Error("store {}: cannot be opened ({}); values last this session only", path, reason);
    fallBackToMemory();
}

KeyValueStore::~KeyValueStore() {
    Close();
}

KeyValueStore::OpenError KeyValueStore::Open(const std::string& path, std::string& reason) {
    path_ = path;
    const auto fail = [&](int rc, std::string why) {
        reason = std::move(why);
        // Left to itself SQLite would delete the write-ahead log on close; keep it, so that it
        // moves aside with its file.
        int persist = 1;
        if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        Close();
        // Only a file that is itself at fault is moved aside; a locked file or a failing disk (full,
        // I/O errors) says nothing about the player's values, so those stay where they are.
        switch (rc & 0xff) {
            case SQLITE_IOERR:
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_FULL:
            case SQLITE_READONLY:
            case SQLITE_INTERRUPT:
                return OpenError::Unavailable;
            default:
                return OpenError::BadFile;
        }
    };
    const auto sqliteError = [&](int rc) { return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)); };

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return sqliteError(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // SQLite reads a file lazily: this first query is what finds a file that is no database.
    std::string answer;
    if ((rc = QueryText(db_, "PRAGMA quick_check(3)", answer)) != SQLITE_OK) return sqliteError(rc);
    if (answer != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + OneLine(answer));
    if (path != InMemory) {
        if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return sqliteError(rc);
        if (answer != "wal") Log::Warning("store {}: journal mode is {}, not wal", path, answer);
    }
    // In WAL mode a committed write survives the process being killed; NORMAL skips the fsync on
    // every commit (a power cut may lose the last moments, never the file) to keep writes off the
    // frame's critical path.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return sqliteError(rc);
    }
    if ((rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return sqliteError(rc);
    if (!HasOurLayout(db_)) return fail(SQLITE_CORRUPT, "table prefs has another layout");

    for (const auto& [sql, statement] : {std::pair{kSelect, &select_}, std::pair{kUpsert, &upsert_},
                                         std::pair{kDeleteKey, &deleteKey_}, std::pair{kDeleteAll, &deleteAll_}}) {
        // Prepared once and reused for every call; keys only ever travel as bound parameters.
        if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) != SQLITE_OK) {
            return sqliteError(rc);
        }
    }
    if (path != InMemory) {
        if (sqlite3_db_readonly(db_, "main") == 1) {
            Log::Error("store {}: the file is read-only; changes this session will not be saved", path);
        } else {
            Log::Info("store {}: opened", path);
        }
    }
    return OpenError::None;
}

void KeyValueStore::Close() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &deleteKey_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string KeyValueStore::DefaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/') {  // a relative XDG_DATA_HOME is to be ignored
        base = dataHome;
    } else if (home && home[0] != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "popdoll" / "prefs.sqlite3").string();
}

KeyValueStore::Value KeyValueStore::Read(std::string_view key) const {
    Value value;
    if (!select_) return value;
    BindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        // The file may have been edited by hand: a value whose column doesn't fit its kind is
        // treated like a kind mismatch and reads as the default.
        const std::string_view kind = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        const int integerType = sqlite3_column_type(select_, 1);
        const int realType = sqlite3_column_type(select_, 2);
        const int textType = sqlite3_column_type(select_, 3);
        value.kind = Kind::Unreadable;
        if (kind == KindName(Kind::Int) && integerType == SQLITE_INTEGER) {
            value.integer = sqlite3_column_int64(select_, 1);
            if (value.integer >= std::numeric_limits<int>::min() && value.integer <= std::numeric_limits<int>::max()) {
                value.kind = Kind::Int;
            }
        } else if (kind == KindName(Kind::Float) && realType != SQLITE_TEXT && realType != SQLITE_BLOB) {
            // SQLite keeps a NaN as NULL.
            value.real =
                realType == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN() : sqlite3_column_double(select_, 2);
            value.kind = Kind::Float;
        } else if (kind == KindName(Kind::String) && textType == SQLITE_TEXT) {
            value.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(select_, 3)),
                              static_cast<std::size_t>(sqlite3_column_bytes(select_, 3)));
            value.kind = Kind::String;
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("store {}: key \"{}\" could not be read ({}); using the default", path_, key, sqlite3_errmsg(db_));
    }
    Rewind(select_);
    return value;
}

bool KeyValueStore::Write(std::string_view key, const Value& value) {
    if (!upsert_) return false;
    BindText(upsert_, 1, key);
    sqlite3_bind_text(upsert_, 2, KindName(value.kind), -1, SQLITE_STATIC);
    // The other value columns stay NULL, so a key that changes kind leaves nothing stale behind.
    switch (value.kind) {
        case Kind::Int:
            sqlite3_bind_int64(upsert_, 3, value.integer);
            break;
        case Kind::Float:
            sqlite3_bind_double(upsert_, 4, value.real);
            break;
        case Kind::String:
            BindText(upsert_, 5, value.text);
            break;
        default:
            break;
    }
    const std::string error = StepWrite(db_, upsert_);
    if (error.empty()) return true;
    Log::Error("store {}: key \"{}\" not saved ({}); it keeps its previous value", path_, key, error);
    return false;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const Value value = Read(key);
    return value.kind == Kind::Int ? static_cast<int>(value.integer) : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value value = Read(key);
    return value.kind == Kind::Float ? static_cast<float>(value.real) : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Value value = Read(key);
    return value.kind == Kind::String ? std::move(value.text) : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Read(key).kind != Kind::Absent;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
    return Write(key, Value{Kind::Int, value, 0.0, {}});
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return Write(key, Value{Kind::Float, 0, value, {}});
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value{Kind::String, 0, 0.0, std::string(value)});
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    if (!deleteKey_) return false;
    BindText(deleteKey_, 1, key);
    const std::string error = StepWrite(db_, deleteKey_);
    if (error.empty()) return true;
    Log::Error("store {}: key \"{}\" not deleted ({}); it keeps its value", path_, key, error);
    return false;
}

bool KeyValueStore::DeleteAll() {
    if (!deleteAll_) return false;
    const std::string error = StepWrite(db_, deleteAll_);
    if (error.empty()) return true;
    Log::Error("store {}: keys not deleted ({}); they keep their values", path_, error);
    return false;
}

namespace {

std::unique_ptr<KeyValueStore>& Current() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

}  // namespace

KeyValueStore& Store::Open(const std::string& path) {
    // Close the old connection first, so that reopening the same file never sees two.
    Current().reset();
    Current() = std::make_unique<KeyValueStore>(path.empty() ? KeyValueStore::DefaultPath() : path);
    return *Current();
}

KeyValueStore& Store::Get() {
    if (!Current()) return Open({});
    return *Current();
}

void Store::Close() {
    Current().reset();
}

}  // namespace engine
