// The player's persistent key-value store: one SQLite file per player holding integers, floats and
// strings under string keys, every write committed at once. A file that can't be used is moved aside
// and play goes on from defaults; nothing here throws or stops the game.
#pragma once

#include <string>
#include <string_view>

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
/// the string "12" is not the integer 12), while HasKey still reports it. Main thread only.
class KeyValueStore {
public:
    /// The path that keeps the store in this process's memory only (tests, and the fallback).
    static constexpr const char* InMemory = ":memory:";

    /// Opens or creates the store at `path` (parent folders are created). An unreadable or corrupt
    /// file is moved aside to "<path>.corrupt-YYYYmmdd-HHMMSS" and replaced by an empty store; a path
    /// that can't be used at all falls back to an in-memory store. Both are logged at error level.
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

    /// Stores the value, committed before returning. False (and one error line) when it could not
    /// be written, e.g. a full disk or a read-only file; the key then keeps its previous value.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    /// Removes one key / every key. Removing an absent key succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    /// The file in use: the path asked for, or InMemory after a fallback.
    const std::string& Path() const { return path_; }
    /// False when values live only as long as this process.
    bool IsPersistent() const { return path_ != InMemory; }

private:
    struct Value;
    enum class OpenError;
    OpenError Open(const std::string& path, std::string& reason);
    void Close();
    Value Read(std::string_view key) const;
    bool Write(std::string_view key, const Value& value);

    std::string path_;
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
