#pragma once

#include <chrono>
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
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyValueStore;

// How a save tells its format, and how older formats are brought up to date. Version 1 is every
// save written before saves carried a version. A change that needs saves to be read differently
// adds one step, which upgrades a save of the version before it once, on load.
struct SaveFormat {
    struct Step {
        int version;  // the version a save has after this step
        std::function<void(KeyValueStore&)> upgrade;
    };
    std::string versionKey = "SaveFormatVersion";
    std::vector<Step> steps;  // in order: the first makes version 2, the next 3, ...

    int Current() const { return 1 + static_cast<int>(steps.size()); }
};

// The player's saved progress: typed values by key, in one SQLite file. Reads come from a copy
// in memory; a write outside a transaction goes straight to disk as a commit of its own.
//
// Transactions: while a Transaction is alive, writes change the values in memory at once (reads
// see them) and reach the file together, as one commit, when the outermost Transaction ends;
// inner ones join it. A commit that fails (a full disk) keeps everything it held waiting, as one
// unit: the waiting keys and every later write go into one commit, so a part of it never
// reaches the file without the rest. Nothing is rolled back in memory.
//
// Failed commits: the first failure is logged naming what waits, then a summary at most every
// few seconds. Retries back off by time (1 s, doubling up to 16 s); until the next one is due, a
// write only joins the waiting unit in memory. Each retry, and a commit that finds the disk
// full, first folds the write-ahead log into the file and truncates it, so the log cannot keep
// the disk full by itself. Once a retry gets through, that is logged too. Closing the store
// makes a last attempt and logs what is lost if that fails as well.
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
// Values that cannot be read: a row on disk whose type is unknown or disagrees with its value,
// and a value read as another type than it holds, are moved to the key UnreadableKeyFor(key)
// (a row as text, a value as it is), logged, and the reader gets its default. The rest of the
// save is untouched.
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
    // MovedAsideTo() returns it. A save beside a write-ahead log it may not write is refused as a
    // read-only file is.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    // The same, for a save that carries its format version under format.versionKey. Before
    // anything writes to the file: a version newer than format.Current(), or one that is not a
    // whole number from 1, is refused with a StoreError and the files are left as they were.
    // Then a save without the key is version 1 if it holds anything, else it is a new save of
    // the current version; an older save runs each step it lacks, in order, in one commit with
    // the new version. A step that throws leaves the save at its old version, untouched by the
    // steps, and the StoreError names the step.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file,
                                               const SaveFormat& format);
    // For tests: the same store with nothing on disk.
    static std::unique_ptr<KeyValueStore> InMemory();
    // Clears the current store if it is this one.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key holds one value of one type. Reading it as another type gives the default, and the
    // value is moved to UnreadableKeyFor(key), where nothing overwrites it (logged once).
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // Every key held, sorted; for an upgrade step that must find keys by their shape.
    std::vector<std::string> Keys() const;
    enum class Type { Int, Float, String };
    // What the key holds, without reading it; for code that must look before it reads (an
    // upgrade step that changes a key's type).
    std::optional<Type> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Forgets every key; a save that carries a format version keeps it.
    void DeleteAll();

    // "<key>.unreadable", or "<key>.unreadable.2", ".3", ... when taken: the first free key for
    // a value under `key` that cannot be read, kept for recovery by hand.
    std::string UnreadableKeyFor(std::string_view key) const;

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
    // and wait for a retry (0 when all is on disk).
    std::size_t PendingWrites() const { return _pending.size() + (_pendingDeleteAll ? 1 : 0); }
    // Test hook: caps the database size in pages to provoke a full disk.
    void LimitPagesForTesting(int pages);
    // Test hook: the clock that times retries of failed commits (normally the steady clock).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void SetClockForTesting(Clock now);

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

    struct Failure {
        int code;  // the SQLite result code
        std::string message;
    };
    // A row on disk that could not be read as a value.
    struct UnreadableRow {
        std::string key;
        std::string text;  // its value as text, byte for byte
        std::string what;  // what it is, for the log
    };

    KeyValueStore(sqlite3* db, std::string name);
    static std::unique_ptr<KeyValueStore> OpenSave(const std::filesystem::path& file,
                                                   const SaveFormat* format);
    static std::unique_ptr<KeyValueStore> OpenFile(const std::string& name, bool inMemory,
                                                   const SaveFormat* format);
    // Moves the rows that load could not read to keys of their own, in one commit.
    void KeepUnreadableRows(const std::vector<UnreadableRow>& rows);
    // Brings a save of `version` (none: it has no version key) up to the current format.
    void Upgrade(const SaveFormat& format, std::optional<int> version);
    // Moves the value under `key`, which is not `wanted`, to UnreadableKeyFor(key).
    void MoveValueAside(std::string_view key, const char* wanted);
    void Set(std::string_view key, Value value);
    // Marks `key` as changed; outside a transaction, commits at once.
    void Save(std::string_view key);
    // Writes every waiting change in one commit; on failure all of them keep waiting. While
    // retries back off, it only leaves them waiting; `lastChance` tries regardless.
    void Commit(bool lastChance = false);
    std::optional<Failure> CommitPending();
    std::optional<Failure> WritePending();
    // Folds the write-ahead log into the file and truncates it, making room on a full disk.
    void Checkpoint();
    void ReportFailure(const Failure& failure, std::chrono::steady_clock::time_point now);
    // "'a', 'b', 'c' and 4 more": the waiting changes, for log lines.
    std::string DescribePending() const;
    // Writes the key's current state (its value, or its absence) to disk.
    std::optional<Failure> WriteKey(std::string_view key);
    std::optional<Failure> Run(sqlite3_stmt* statement);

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
    int _depth = 0;  // open Transactions
    // Failed commits in a row, since the last commit that went through, and when to retry.
    int _failedCommits = 0;
    Clock _now = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point _firstFailure, _nextRetry, _lastReport;
    int _failedSinceReport = 0;
    std::string _lastFailure;  // why the last commit failed, for the line logged at close
    // The format version this save keeps (none for a store without one).
    std::string _versionKey;
    int _version = 0;
    std::optional<std::filesystem::path> _movedAsideTo;
    int _claim = -1;  // the lock file's descriptor, held while the store is open
};

// $XDG_DATA_HOME/siren-city/progress.db when XDG_DATA_HOME is set to an absolute path, else
// $HOME/.local/share/siren-city/progress.db. Throws StoreError if neither variable is usable.
std::filesystem::path DefaultSavePath();

}  // namespace engine
