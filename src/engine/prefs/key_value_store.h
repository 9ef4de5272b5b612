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
// in memory; a write outside a transaction goes straight to disk as a commit of its own.
//
// Transactions: while a Transaction is alive, writes change the values in memory at once (reads
// see them) and reach the file together, as one commit, when the outermost Transaction ends;
// inner ones join it. A commit that fails (a full disk) keeps everything it held waiting, and
// it is retried as a unit with the next write: the waiting keys and every later write go into
// one commit, so a part of it never reaches the file without the rest. Nothing is rolled back
// in memory.
//
// Events: the store raises none. Game code raises its own events as each value changes, inside
// the transaction; so an action that changes several values checks everything it needs first
// and then changes them, and nothing can fail half-way.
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

    // A scope whose writes reach the file as one commit (see above). Not movable: it lives on
    // the stack of the action it covers.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store) : _store(store) { ++_store._depth; }
        ~Transaction() {
            if (--_store._depth == 0)
                _store.Commit();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore& _store;
    };
    bool InTransaction() const { return _depth > 0; }

    const std::optional<std::filesystem::path>& MovedAsideTo() const { return _movedAsideTo; }
    // Changes not yet in the file: those of an open transaction, and those whose commit failed
    // and waits to be retried with the next write (0 when all is on disk).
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
    // Marks `key` as changed; outside a transaction, commits at once.
    void Save(std::string_view key);
    // Writes every waiting change in one commit; on failure all of them keep waiting.
    void Commit();
    std::optional<std::string> WritePending();
    // "'a', 'b', 'c' and 4 more": the waiting changes, for log lines.
    std::string DescribePending() const;
    // Writes the key's current state (its value, or its absence) to disk.
    std::optional<std::string> WriteKey(std::string_view key);
    std::optional<std::string> Run(sqlite3_stmt* statement);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    std::string _name;  // for log lines: the file path, or ":memory:"
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> _values;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> _pending;
    bool _pendingDeleteAll = false;
    int _depth = 0;          // open Transactions
    int _failedCommits = 0;  // in a row, since the last commit that went through
    std::optional<std::filesystem::path> _movedAsideTo;
    int _claim = -1;  // the lock file's descriptor, held while the store is open
};

// $XDG_DATA_HOME/siren-city/progress.db when XDG_DATA_HOME is set to an absolute path, else
// $HOME/.local/share/siren-city/progress.db. Throws StoreError if neither variable is usable.
std::filesystem::path DefaultSavePath();

}  // namespace engine
