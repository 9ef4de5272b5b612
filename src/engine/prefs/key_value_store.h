#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The player's saved progress: typed values by key, in one SQLite file. Reads come from a copy
// in memory; every write goes straight to disk, as one autocommitted statement.
//
// Durability: the file is in WAL mode with synchronous=NORMAL. A write that returned survives a
// crash of the game; after a power loss or a crash of the system the last writes may be rolled
// back (the file stays intact). FULL would survive that too, at about 8 times the cost of a
// write, for every change the game makes.
//
// One store per save file: a second Open of a file that a store has open, in this process or
// another, is refused at once with a message that it is in use. Main thread only.
class KeyValueStore {
public:
    // Opens or creates the store file; creates missing folders. Throws StoreError naming the path
    // when the folder cannot be created or written, or the file cannot be opened (also when
    // another store already has it open, or the file is read-only). "<file>.lock" beside it
    // marks who has it. A file that exists but is not a readable store is moved
    // aside as "<name>.unreadable-YYYYMMDD-HHMMSS[-N]" (with its -wal/-shm/-journal files), never
    // deleted; the store then starts fresh, logs a warning naming the new path, and
    // MovedAsideTo() returns it.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    // For tests: the same store with nothing on disk.
    static std::unique_ptr<KeyValueStore> InMemory();
    // Clears the current store if it is this one.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holds one value of one type; reading it as another type gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::optional<std::filesystem::path>& MovedAsideTo() const { return _movedAsideTo; }
    // Writes that failed and wait to be retried with the next write (0 when all is on disk).
    std::size_t PendingWrites() const { return _pending.size() + (_pendingDeleteAll ? 1 : 0); }
    // Test hook: caps the database size in pages to provoke a full disk.
    void LimitPagesForTesting(int pages);

    // The store the app opened, where game code keeps what it saves. Throws std::logic_error
    // when none is set.
    static KeyValueStore& Current();
    static void SetCurrent(KeyValueStore* store);

private:
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    KeyValueStore(sqlite3* db, std::string name);
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& name, bool inMemory);
    void Set(std::string_view key, Value value);
    // Writes `key` (retrying what waits first) and logs if it does not reach the disk.
    void Save(std::string_view key);
    // Retries every waiting write but `skip`; an error only when a waiting clear still fails,
    // since nothing may be written before it.
    std::optional<std::string> RetryPending(std::optional<std::string_view> skip);
    // Writes the key's current state (its value, or its absence) to disk.
    std::optional<std::string> WriteKey(std::string_view key);
    std::optional<std::string> Run(sqlite3_stmt* statement);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::string _name;  // for log lines: the file path, or ":memory:"
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> _values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> _pending;
    bool _pendingDeleteAll = false;
    std::optional<std::filesystem::path> _movedAsideTo;
    int _claim = -1;  // the lock file's descriptor, held while the store is open
};

// $XDG_DATA_HOME/siren-city/progress.db when XDG_DATA_HOME is set to an absolute path, else
// $HOME/.local/share/siren-city/progress.db. Throws StoreError if neither variable is usable.
std::filesystem::path DefaultSavePath();

}  // namespace engine
