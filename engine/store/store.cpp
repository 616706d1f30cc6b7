// The SQLite side of the store: opening and checking the file, moving a bad one aside, and the
// four prepared statements every read and write goes through.
#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/base/format.h"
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

// Opening and reading may wait a moment for another program's lock; a write never waits during
// play (it is kept and retried instead), and at close it waits this long for a last chance.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kCloseWaitMs = 2000;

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

// Another connection holds the lock this one needs: worth trying again later.
bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// "file:" address of a path for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string FileUri(const std::string& path, const char* query) {
    return "file:" + PercentEncodePath(path) + "?" + query;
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

// A write that changes nothing and is rolled back: it needs exactly what a real write needs (the
// write lock, and in rollback-journal mode a journal beside the file).
int ProbeWrite(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string version;
    rc = QueryText(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) {
        const std::string sql = "PRAGMA user_version = " + (version.empty() ? std::string("0") : version);
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// What is at a path that is no regular file, for the refusal line.
const char* DescribeOther(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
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
    NotOpened,   ///< SQLite could not open the file at all (nothing is known about its contents)
    BadFile,     ///< SQLite opened the file and found it damaged or foreign: move it aside
    Unavailable  ///< the file may be fine but can't be used now (locked, read-only, disk full or failing)
};

struct KeyValueStore::Value {
    Kind kind = Kind::Absent;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

/// A change to commit: a value to set, a key to delete, or every key to delete.
struct KeyValueStore::Pending {
    enum class Type { Set, Delete, DeleteAll };
    Type type = Type::Set;
    std::string key;
    Value value;
};

KeyValueStore::KeyValueStore(const std::string& path) {
    std::string reason;
    const auto refuse = [&](Refusal why, const std::string& line) {
        Log::Error("store {}: {}; nothing there is changed, and no values are kept", path, line);
        refusal_ = why;
        OpenInMemory();
    };
    const auto fallBackToMemory = [&] {
        OpenInMemory();
        fellBack_ = true;
    };
    if (path == InMemory) {
        OpenInMemory();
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
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        refuse(Refusal::NotAFile, std::string("is ") + DescribeOther(status) + ", not a store file");
        return;
    }
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        Log::Error("store {}: cannot create folder {} ({}); values last this session only", path, folder.string(),
                   ec ? ec.message() : "not a folder");
        fallBackToMemory();
        return;
    }
    if (!Lock(path, reason)) {
        refuse(Refusal::InUse, reason);
        return;
    }

    const bool existed = fs::exists(path, ec);
    OpenError error = Open(path, reason);
    if (error == OpenError::None) return;
    if (error == OpenError::NotOpened && existed) {
        refuse(Refusal::CannotOpen, "cannot be opened (" + reason + ")");
        return;
    }
    if (error == OpenError::BadFile && fs::is_regular_file(path, ec)) {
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
    // The file may well be fine: play with its values, keep nothing.
    if (error == OpenError::Unavailable && fs::is_regular_file(path, ec)) {
        const std::string why = reason;
        if (CopyIntoMemory(path, reason)) {
            Log::Error("store {}: cannot be written ({}); its saved values are used, changes last this session only",
                       path, why);
            return;
        }
    }
    Log::Error("store {}: cannot be opened ({}); values last this session only", path, reason);
    fallBackToMemory();
}

void KeyValueStore::OpenInMemory() {
    std::string reason;
    if (Open(InMemory, reason) != OpenError::None) {
        Log::Error("store: even an in-memory store failed ({}); nothing will be kept", reason);
    }
}

bool KeyValueStore::CopyIntoMemory(const std::string& path, std::string& reason) {
    // Read-only first (it sees a write-ahead log beside the file); a write-ahead file whose index
    // can't be made in a read-only folder is read as it stands.
    for (const char* query : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* source = nullptr;
        const std::string uri = FileUri(path, query);
        std::string answer;
        int rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = QueryText(source, "PRAGMA quick_check(3)", answer);
        if (rc == SQLITE_OK && answer == "ok") {
            const OpenError error = Open(InMemory, reason, source);
            sqlite3_close_v2(source);
            if (error != OpenError::None) return false;
            path_ = path;
            fellBack_ = true;
            return true;
        }
        reason = rc == SQLITE_OK ? "integrity check: " + OneLine(answer)
                                 : (source ? sqlite3_errmsg(source) : sqlite3_errstr(rc));
        sqlite3_close_v2(source);
    }
    return false;
}

bool KeyValueStore::Lock(const std::string& path, std::string& reason) {
    // A folder nobody may write to can't hold a lock file, nor can anyone change the store there.
    const std::string lockPath = path + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) return true;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(lockFd_);
    lockFd_ = -1;
    reason = "in use by another running game (it holds " + lockPath + ")";
    return false;
}

KeyValueStore::~KeyValueStore() {
    if (!pending_.empty() && !Flush(kCloseWaitMs)) {
        std::string keys;
        for (const Pending& change : pending_) {
            keys += (keys.empty() ? "" : ", ") + (change.type == Pending::Type::DeleteAll ? "(every key)" : change.key);
        }
        Log::Error(
            "store {}: {} change(s) could not be saved before closing (the file stays locked by another "
            "program): {}",
            path_, pending_.size(), keys);
    }
    Close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

KeyValueStore::OpenError KeyValueStore::Open(const std::string& path, std::string& reason, sqlite3* copyFrom) {
    path_ = path;
    persistent_ = false;
    const auto fail = [&](int rc, std::string why) {
        reason = std::move(why);
        // Left to itself SQLite would delete the write-ahead log on close; keep it, so that it
        // moves aside with its file.
        int persist = 1;
        if (db_) sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        Close();
        // Only a file that is itself at fault is moved aside; a locked or read-only file or a
        // failing disk (full, I/O errors) says nothing about the player's values, so those stay.
        switch (rc & 0xff) {
            case SQLITE_IOERR:
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_FULL:
            case SQLITE_READONLY:
            case SQLITE_INTERRUPT:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
                return OpenError::Unavailable;
            default:
                return OpenError::BadFile;
        }
    };
    const auto sqliteError = [&](int rc) { return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)); };

    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqliteError(rc);
        return OpenError::NotOpened;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (copyFrom) {
        sqlite3_backup* backup = sqlite3_backup_init(db_, "main", copyFrom, "main");
        if (!backup) return sqliteError(sqlite3_errcode(db_));
        sqlite3_backup_step(backup, -1);
        if ((rc = sqlite3_backup_finish(backup)) != SQLITE_OK) return sqliteError(rc);
    }

    // SQLite reads a file lazily: this first query is what finds a file that is no database.
    std::string answer;
    if ((rc = QueryText(db_, "PRAGMA quick_check(3)", answer)) != SQLITE_OK) return sqliteError(rc);
    if (answer != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + OneLine(answer));
    if (path != InMemory) {
        // The write-ahead log needs a shared index beside the file; without it a rollback journal
        // still commits safely. Which one works shows only when something is written.
        rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer);
        if (rc != SQLITE_OK || answer != "wal") {
            Log::Warning("store {}: no write-ahead log ({}); using a rollback journal", path,
                         rc != SQLITE_OK ? sqlite3_errmsg(db_) : "journal mode " + answer);
        }
        rc = ProbeWrite(db_);
        if (rc != SQLITE_OK && !IsBusy(rc) && answer == "wal" &&
            QueryText(db_, "PRAGMA journal_mode=DELETE", answer) == SQLITE_OK && answer == "delete") {
            Log::Warning("store {}: the write-ahead log can't be written ({}); using a rollback journal", path,
                         sqlite3_errstr(rc));
            rc = ProbeWrite(db_);
        }
        // A lock held by another program now says nothing about later writes.
        if (rc != SQLITE_OK && !IsBusy(rc)) return fail(rc, sqlite3_errstr(rc));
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
        persistent_ = true;
        Log::Info("store {}: opened", path);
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
    // A write still waiting for the lock is what the key holds.
    for (auto change = pending_.rbegin(); change != pending_.rend(); ++change) {
        if (change->type == Pending::Type::DeleteAll) return {};
        if (change->key == key) return change->type == Pending::Type::Set ? change->value : Value{};
    }
    Value value;
    if (!select_) return value;
    BindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        // The file may have been edited by hand: a row no write makes (no kind, an unknown one, or
        // a value column that doesn't fit its kind) reads as the default, with one warning.
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        const std::string_view kind = kindText ? kindText : "";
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
        if (value.kind == Kind::Unreadable && oddKeysWarned_.emplace(key).second) {
            Log::Warning("store {}: key \"{}\" holds a row no write makes (kind {}); it reads as the default", path_,
                         key, kindText ? "'" + std::string(kind) + "' with another value column" : "NULL");
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("store {}: key \"{}\" could not be read ({}); using the default", path_, key, sqlite3_errmsg(db_));
    }
    Rewind(select_);
    return value;
}

int KeyValueStore::Step(const Pending& change, std::string& error) {
    sqlite3_stmt* statement = change.type == Pending::Type::Set      ? upsert_
                              : change.type == Pending::Type::Delete ? deleteKey_
                                                                     : deleteAll_;
    if (change.type != Pending::Type::DeleteAll) BindText(statement, 1, change.key);
    if (change.type == Pending::Type::Set) {
        const Value& value = change.value;
        sqlite3_bind_text(statement, 2, KindName(value.kind), -1, SQLITE_STATIC);
        // The other value columns stay NULL, so a key that changes kind leaves nothing stale behind.
        switch (value.kind) {
            case Kind::Int:
                sqlite3_bind_int64(statement, 3, value.integer);
                break;
            case Kind::Float:
                sqlite3_bind_double(statement, 4, value.real);
                break;
            case Kind::String:
                BindText(statement, 5, value.text);
                break;
            default:
                break;
        }
    }
    const int rc = sqlite3_step(statement);
    error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    Rewind(statement);
    return rc;
}

void KeyValueStore::LogNotSaved(const Pending& change, const std::string& error) const {
    switch (change.type) {
        case Pending::Type::Set:
            Log::Error("store {}: key \"{}\" not saved ({}); it keeps its previous value", path_, change.key, error);
            break;
        case Pending::Type::Delete:
            Log::Error("store {}: key \"{}\" not deleted ({}); it keeps its value", path_, change.key, error);
            break;
        case Pending::Type::DeleteAll:
            Log::Error("store {}: keys not deleted ({}); they keep their values", path_, error);
            break;
    }
}

void KeyValueStore::Queue(Pending change) {
    // Only the last change to a key matters; deleting every key makes every earlier change moot.
    if (change.type == Pending::Type::DeleteAll) {
        pending_.clear();
    } else {
        std::erase_if(pending_,
                      [&](const Pending& p) { return p.type != Pending::Type::DeleteAll && p.key == change.key; });
    }
    pending_.push_back(std::move(change));
}

bool KeyValueStore::Write(Pending change) {
    if (!upsert_) return false;
    if (!pending_.empty()) {
        // Behind the ones already waiting, so that the file sees the changes in order.
        Queue(std::move(change));
        Flush(0);
        return true;
    }
    sqlite3_busy_timeout(db_, 0);
    std::string error;
    const int rc = Step(change, error);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc == SQLITE_DONE) return true;
    if (!IsBusy(rc)) {
        LogNotSaved(change, error);
        return false;
    }
    if (!waitAnnounced_) {
        waitAnnounced_ = true;
        Log::Warning(
            "store {}: another program holds the file's write lock ({}); changes wait and are saved as soon "
            "as it lets go",
            path_, error);
    }
    Queue(std::move(change));
    return true;
}

std::size_t KeyValueStore::PendingWrites() const {
    return pending_.size();
}

bool KeyValueStore::FlushPending() {
    return Flush(0);
}

bool KeyValueStore::Flush(int waitMs) {
    if (pending_.empty()) return true;
    if (!db_) return false;
    sqlite3_busy_timeout(db_, waitMs);
    const auto done = [&](bool ok) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        return ok;
    };
    const auto rollBack = [&] {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (IsBusy(rc)) return done(false);
    // Everything waiting goes in one transaction: a change that fails for good is dropped with
    // its line; a lock taken back in between leaves them all waiting.
    std::vector<Pending> failed;
    std::vector<std::string> errors;
    if (rc == SQLITE_OK) {
        for (const Pending& change : pending_) {
            std::string error;
            rc = Step(change, error);
            if (IsBusy(rc)) break;
            if (rc != SQLITE_DONE) {
                failed.push_back(change);
                errors.push_back(error);
            }
            rc = SQLITE_OK;
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (IsBusy(rc)) {
        rollBack();
        return done(false);
    }
    if (rc != SQLITE_OK) {
        // The transaction as a whole failed (a full disk, an I/O error): nothing of it is kept.
        const std::string error = sqlite3_errmsg(db_);
        rollBack();
        for (const Pending& change : pending_) LogNotSaved(change, error);
    } else {
        for (std::size_t i = 0; i < failed.size(); ++i) LogNotSaved(failed[i], errors[i]);
        Log::Info("store {}: {} waiting change(s) saved", path_, pending_.size() - failed.size());
    }
    pending_.clear();
    waitAnnounced_ = false;
    return done(rc == SQLITE_OK);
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
    return Write({Pending::Type::Set, std::string(key), Value{Kind::Int, value, 0.0, {}}});
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return Write({Pending::Type::Set, std::string(key), Value{Kind::Float, 0, value, {}}});
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write({Pending::Type::Set, std::string(key), Value{Kind::String, 0, 0.0, std::string(value)}});
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    return Write({Pending::Type::Delete, std::string(key), {}});
}

bool KeyValueStore::DeleteAll() {
    return Write({Pending::Type::DeleteAll, {}, {}});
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
