// The player's persistent key-value store: one SQLite file per player holding integers, floats and
// strings under string keys, every write committed at once. A damaged file is moved aside and play
// goes on from defaults; nothing here throws or stops the game.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// One open store. The file holds a single table
///   prefs(key TEXT PRIMARY KEY, kind TEXT, integer INTEGER, real REAL, text TEXT)
/// where kind is "int", "float" or "string" and only the matching value column is set, so
/// `sqlite3 FILE "select * from prefs"` shows a player's state.
///
/// A key holds one kind at a time; writing another kind replaces it. Reading a key as a kind other
/// than the one stored yields the caller's default, exactly as if the key were absent (no conversion:
/// the string "12" is not the integer 12), while HasKey still reports it. A row edited by hand into
/// something no write makes (no kind, an unknown kind, a value column of another storage class)
/// reads as the default too, with one warning per key. Main thread only.
///
/// One running game at a time: a store holds "<path>.lock" (an advisory lock the system drops when
/// the process ends, however it ends) and a second store on the same path is refused.
class KeyValueStore {
public:
    /// The path that keeps the store in this process's memory only (tests, and the fallback).
    static constexpr const char* InMemory = ":memory:";

    /// Why a path was not used at all (the store then lives in memory; the command line stops).
    enum class Refusal {
        None,
        NotAFile,    ///< something other than a regular file is at the path (a folder, a device)
        CannotOpen,  ///< a file is there but can't be opened (no permission to read it)
        InUse,       ///< another running game holds the store
    };

    /// Opens or creates the store at `path` (parent folders are created). A file that SQLite opens
    /// and finds damaged is moved aside to "<path>.corrupt-YYYYmmdd-HHMMSS" and replaced by an empty
    /// store. Without a write-ahead log the store uses a rollback journal; a file that can't be
    /// written at all (a read-only folder) is copied into memory, so its values are played with but
    /// changes last this session only; a folder that can't be made gives an empty in-memory store.
    /// Anything else at the path is refused (see Refusal) and nothing there is touched. Each of
    /// these is one line logged at error level.
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// "$XDG_DATA_HOME/popdoll/prefs.sqlite3", else "$HOME/.local/share/popdoll/prefs.sqlite3";
    /// empty when neither a data folder nor a home folder is known.
    static std::string DefaultPath();

    /// The stored value of the kind asked for, or `defaultValue` when the key is absent or holds
    /// another kind. Never fails; a read error is logged and yields the default.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;

    /// Stores the value, committed before returning unless another program holds the file's write
    /// lock: then the write waits in memory (reads see it at once) and is retried without waiting,
    /// on each later write, FlushPending() and at close. False (and one error line) when it could
    /// not be written, e.g. a full disk; the key then keeps its previous value.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    /// Removes one key / every key. Removing an absent key succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    /// Commits the writes that wait for another program's lock, without waiting for it; true when
    /// none is left waiting. Called once a frame by the game's loop.
    bool FlushPending();
    /// Writes waiting for the lock.
    std::size_t PendingWrites() const;

    /// The file in use: the path asked for (also when its values were copied into memory), or
    /// InMemory after a fallback to an empty store.
    const std::string& Path() const { return path_; }
    /// False when values live only as long as this process.
    bool IsPersistent() const { return persistent_; }
    /// A file was asked for and the values last this session only (the player should be told).
    bool FellBackToMemory() const { return fellBack_; }
    Refusal refusal() const { return refusal_; }

private:
    struct Value;
    struct Pending;
    enum class OpenError;
    OpenError Open(const std::string& path, std::string& reason, sqlite3* copyFrom = nullptr);
    void OpenInMemory();
    bool CopyIntoMemory(const std::string& path, std::string& reason);
    bool Lock(const std::string& path, std::string& reason);
    void Close();
    Value Read(std::string_view key) const;
    bool Write(Pending change);
    int Step(const Pending& change, std::string& error);
    void Queue(Pending change);
    bool Flush(int waitMs);
    void LogNotSaved(const Pending& change, const std::string& error) const;

    std::string path_;
    bool persistent_ = false;
    bool fellBack_ = false;
    Refusal refusal_ = Refusal::None;
    int lockFd_ = -1;
    std::vector<Pending> pending_;
    bool waitAnnounced_ = false;
    mutable std::set<std::string, std::less<>> oddKeysWarned_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

/// The process-wide store the game reads and writes through (its LocalSave passes calls straight
/// to Store::Get()). The command line opens it once at start-up; otherwise the first Get() opens
/// the default file.
class Store {
public:
    /// Replaces the current store with one at `path` (empty: DefaultPath()).
    static KeyValueStore& Open(const std::string& path);
    /// The current store, opening the default one if none is open.
    static KeyValueStore& Get();
    /// Closes the current store (everything is already on disk).
    static void Close();
};

}  // namespace engine
