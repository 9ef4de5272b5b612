#include "engine/prefs/key_value_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

KeyValueStore* g_current = nullptr;

// Type codes on disk. Never renumber: saves written by older builds use them.
enum TypeCode : int { kIntType = 1, kFloatType = 2, kStringType = 3 };

// Open found a file that is there but cannot be read as a store: it gets moved aside.
class Unreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Only positive signs of damage count as unreadable; a locked or unreachable file must never be
// moved aside, or a second copy of the game would bury the player's progress.
[[noreturn]] void Fail(const std::string& name, sqlite3* db, int rc) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            throw Unreadable(message);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw StoreError("cannot open the save file " + name +
                             ": it is in use by another process (" + message + ")");
        default:
            throw StoreError("cannot open the save file " + name + ": " + message);
    }
}

Statement Prepare(const std::string& name, sqlite3* db, const char* sql, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        Fail(name, db, rc);
    return statement;
}

// Steps a one-row statement and returns its first column as text.
std::string SingleText(const std::string& name, sqlite3* db, const char* sql) {
    Statement statement = Prepare(name, db, sql);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW)
        Fail(name, db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? text : "";
}

void Exec(const std::string& name, sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(name, db, rc);
}

// True when the file holds our table, false when it holds nothing yet; anything else is not ours.
bool HasStoreTable(const std::string& name, sqlite3* db) {
    Statement columns = Prepare(name, db, "SELECT name, pk FROM pragma_table_info('kv')");
    std::vector<std::pair<std::string, int>> found;
    int rc;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        found.emplace_back(column ? column : "", sqlite3_column_int(columns.get(), 1));
    }
    if (rc != SQLITE_DONE)
        Fail(name, db, rc);
    if (found.empty()) {
        if (SingleText(name, db, "SELECT count(*) FROM sqlite_schema") != "0")
            throw Unreadable("it holds other data and no kv table");
        return false;
    }
    const std::vector<std::pair<std::string, int>> expected{{"key", 1}, {"type", 0}, {"value", 0}};
    if (found != expected)
        throw Unreadable("its kv table has the wrong columns");
    return true;
}

template <typename Map>
void LoadValues(const std::string& name, sqlite3* db, Map& values) {
    Statement rows = Prepare(name, db, "SELECT key, type, value FROM kv");
    sqlite3_stmt* row = rows.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT)
            throw Unreadable("a key is not text");
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const int valueType = sqlite3_column_type(row, 2);
        const sqlite3_int64 type =
            sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
        if (type == kIntType && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < INT_MIN || value > INT_MAX)
                throw Unreadable("the int under '" + key + "' is out of range");
            values.emplace(std::move(key), static_cast<int>(value));
        } else if (type == kFloatType && valueType == SQLITE_FLOAT) {
            values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
        } else if (type == kFloatType && valueType == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (type == kStringType && valueType == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            values.emplace(
                std::move(key),
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
        } else {
            throw Unreadable("the value under '" + key + "' has an unknown type");
        }
    }
    if (rc != SQLITE_DONE)
        Fail(name, db, rc);
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames the file and its companions to a name no earlier move used; nothing is overwritten.
fs::path MoveAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, ".unreadable-" + LocalTimestamp());
    fs::path target = base;
    auto taken = [](const fs::path& candidate) {
        if (Exists(candidate))
            return true;
        for (std::string_view companion : kCompanions)
            if (Exists(WithSuffix(candidate, companion)))
                return true;
        return false;
    };
    for (int n = 1; taken(target); ++n)
        target = WithSuffix(base, "-" + std::to_string(n));

    auto move = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec)
            throw StoreError("cannot move the unreadable save file " + from.string() +
                             " aside to " + to.string() + ": " + ec.message());
    };
    move(file, target);
    // A stale -wal beside a fresh file would be replayed into it, so these must go too.
    for (std::string_view companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (Exists(from))
            move(from, WithSuffix(target, companion));
    }
    return target;
}

// A copy of the game's claim on a save file: an exclusive flock on "<file>.lock", taken before
// SQLite touches the save. It is atomic and never waits, so of two copies started at once
// exactly one gets it (SQLite's own locks are taken in steps: two openers could each hold a
// part and both give up). A lock file of its own, because closing any descriptor of the save
// itself would drop the fcntl locks SQLite holds on it.
class FileClaim {
public:
    explicit FileClaim(const fs::path& file) {
        const std::string lock = file.string() + ".lock";
        _fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (_fd < 0)
            throw StoreError("cannot open the save file " + file.string() + ": cannot create " +
                             lock + ": " + std::strerror(errno));
        if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(_fd);
            throw StoreError("cannot open the save file " + file.string() +
                             (error == EWOULDBLOCK ? ": it is in use by another process"
                                                   : ": cannot lock " + lock + ": " +
                                                         std::strerror(error)));
        }
    }
    ~FileClaim() {
        if (_fd >= 0)
            ::close(_fd);  // releases the flock
    }
    FileClaim(const FileClaim&) = delete;
    FileClaim& operator=(const FileClaim&) = delete;
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd = -1;
};

void PrepareFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw StoreError("cannot create the folder " + folder.string() + " for the save file " +
                         file.string() + ": " + ec.message());
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw StoreError("cannot write to the folder " + folder.string() + " for the save file " +
                         file.string() + ": " + std::strerror(errno));
    const auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw StoreError("cannot open the save file " + file.string() + ": it is not a file");
}

std::optional<fs::path> UsableFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value)
        return std::nullopt;
    fs::path folder(value);
    // Relative values are ignored, as the XDG base-directory rules ask.
    if (!folder.is_absolute())
        return std::nullopt;
    return folder;
}

}  // namespace

KeyValueStore::KeyValueStore(sqlite3* db, std::string name) : _db(db), _name(std::move(name)) {}

// Opens, checks and loads `name`; throws Unreadable with the connection already closed.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& name, bool inMemory) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    try {
        if (rc != SQLITE_OK)
            Fail(name, db.get(), rc);
        // SQLite falls back to reading a file it may not write; nothing could be saved.
        if (!inMemory && sqlite3_db_readonly(db.get(), "main") == 1)
            throw StoreError("cannot open the save file " + name +
                             ": it is read-only, so no progress could be saved");
        if (!inMemory) {
            // Only other programs (a backup reading the file) can hold it now; wait them out.
            sqlite3_busy_timeout(db.get(), 250);
            // Keeps a second copy of the game out; each would overwrite the other's progress.
            Exec(name, db.get(), "PRAGMA locking_mode=EXCLUSIVE");
        }
        const std::string check = SingleText(name, db.get(), "PRAGMA quick_check");
        if (check != "ok")
            throw Unreadable("damaged: " + check.substr(0, check.find('\n')));

        std::unique_ptr<KeyValueStore> store(new KeyValueStore(nullptr, name));
        if (HasStoreTable(name, db.get()))
            LoadValues(name, db.get(), store->_values);

        if (!inMemory) {
            if (SingleText(name, db.get(), "PRAGMA journal_mode=WAL") != "wal")
                throw StoreError("cannot open the save file " + name +
                                 ": it cannot be switched to write-ahead logging");
            // A crash of the game loses nothing that was written; a power loss may roll the
            // last writes back. FULL would keep those too, for about 8 times the cost.
            Exec(name, db.get(), "PRAGMA synchronous=NORMAL");
        }
        Exec(name, db.get(),
             "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
             "value) WITHOUT ROWID");
        store->_upsert = Prepare(name, db.get(),
                                 "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                 "value = excluded.value",
                                 SQLITE_PREPARE_PERSISTENT)
                             .release();
        store->_delete =
            Prepare(name, db.get(), "DELETE FROM kv WHERE key = ?1", SQLITE_PREPARE_PERSISTENT)
                .release();
        store->_deleteAll =
            Prepare(name, db.get(), "DELETE FROM kv", SQLITE_PREPARE_PERSISTENT).release();
        store->_begin =
            Prepare(name, db.get(), "BEGIN IMMEDIATE", SQLITE_PREPARE_PERSISTENT).release();
        store->_commit = Prepare(name, db.get(), "COMMIT", SQLITE_PREPARE_PERSISTENT).release();
        store->_db = db.release();
        return store;
    } catch (const Unreadable&) {
        // Leave the bad file exactly as it was found.
        if (db)
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        throw;
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    PrepareFolder(file);
    FileClaim claim(file);
    try {
        std::unique_ptr<KeyValueStore> store = OpenFile(file.string(), false);
        store->_claim = claim.Release();
        return store;
    } catch (const Unreadable& unreadable) {
        const fs::path aside = MoveAside(file);
        Log::Warning(
            "The save file {} could not be read ({}); it was moved to {} and progress "
            "starts fresh.",
            file.string(), unreadable.what(), aside.string());
        std::unique_ptr<KeyValueStore> store;
        try {
            store = OpenFile(file.string(), false);
        } catch (const Unreadable& again) {
            throw StoreError("cannot open the save file " + file.string() + ": " + again.what());
        }
        store->_movedAsideTo = aside;
        store->_claim = claim.Release();
        return store;
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return OpenFile(":memory:", true);
}

KeyValueStore& KeyValueStore::Current() {
    if (!g_current)
        throw std::logic_error("no save store is set");
    return *g_current;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) {
    g_current = store;
}

KeyValueStore::~KeyValueStore() {
    if (g_current == this)
        g_current = nullptr;
    if (_db && PendingWrites() > 0) {
        _depth = 0;
        Commit();
        if (PendingWrites() > 0)
            Log::Error("{} changes could not be saved to {} and are lost on close: {}",
                       PendingWrites(), _name, sqlite3_errmsg(_db));
    }
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_deleteAll);
    sqlite3_finalize(_begin);
    sqlite3_finalize(_commit);
    sqlite3_close_v2(_db);
    if (_claim >= 0)
        ::close(_claim);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end())
        return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end())
        return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    if (it != _values.end())
        if (const std::string* value = std::get_if<std::string>(&it->second))
            return *value;
    return std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return _values.contains(key);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it != _values.end())
        _values.erase(it);
    else if (!_pending.contains(key))
        return;  // not on disk either
    Save(key);
}

void KeyValueStore::DeleteAll() {
    _values.clear();
    _pending.clear();
    _pendingDeleteAll = true;
    if (_depth == 0)
        Commit();
}

void KeyValueStore::LimitPagesForTesting(int pages) {
    // PRAGMA arguments cannot be bound; this is an int, never text from outside.
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Error("Could not limit the size of {}: {}", _name, sqlite3_errmsg(_db));
}

void KeyValueStore::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it == _values.end())
        it = _values.emplace(std::string(key), std::move(value)).first;
    else
        it->second = std::move(value);
    Save(it->first);
}

void KeyValueStore::Save(std::string_view key) {
    if (!_pending.contains(key))
        _pending.emplace(key);
    if (_depth == 0)
        Commit();
}

void KeyValueStore::Commit() {
    if (PendingWrites() == 0)
        return;
    const std::size_t waiting = PendingWrites();
    const bool retrying = _failedCommits > 0;
    std::optional<std::string> error;
    // One statement is atomic on its own; more need a transaction around them.
    if (waiting == 1) {
        error = WritePending();
    } else if (!(error = Run(_begin))) {
        error = WritePending();
        if (!error)
            error = Run(_commit);
        // A failed statement may have ended the transaction already.
        if (error && !sqlite3_get_autocommit(_db))
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (error) {
        ++_failedCommits;
        Log::Error("Could not write {} to {}: {} (kept in memory; retried with the next write)",
                   DescribePending(), _name, *error);
        return;
    }
    _pending.clear();
    _pendingDeleteAll = false;
    _failedCommits = 0;
    if (retrying)
        Log::Info("Every write to {} that had failed is saved now.", _name);
}

std::string KeyValueStore::DescribePending() const {
    std::string text;
    std::size_t named = 0;
    for (const std::string& key : _pending) {
        if (named == 3)
            break;
        text += named++ ? ", '" : "'";
        text += key;
        text += "'";
    }
    if (_pendingDeleteAll)
        text += named++ ? ", the clear of every key" : "the clear of every key";
    if (PendingWrites() > named)
        text += " and " + std::to_string(PendingWrites() - named) + " more";
    return text;
}

std::optional<std::string> KeyValueStore::WritePending() {
    // A waiting clear goes first, or it would wipe keys written after it.
    if (_pendingDeleteAll)
        if (auto error = Run(_deleteAll))
            return error;
    // Each key holds its latest state, so keys go in any order.
    for (const std::string& key : _pending)
        if (auto error = WriteKey(key))
            return error;
    return std::nullopt;
}

std::optional<std::string> KeyValueStore::WriteKey(std::string_view key) {
    // A null pointer would bind SQL NULL instead of the empty key.
    const char* keyText = key.data() ? key.data() : "";
    const auto it = _values.find(key);
    if (it == _values.end()) {
        if (const int rc =
                sqlite3_bind_text64(_delete, 1, keyText, key.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc != SQLITE_OK)
            return sqlite3_errstr(rc);
        return Run(_delete);
    }
    int rc = sqlite3_bind_text64(_upsert, 1, keyText, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&it->second)) {
            rc = sqlite3_bind_int(_upsert, 2, kIntType);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int(_upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&it->second)) {
            rc = sqlite3_bind_int(_upsert, 2, kFloatType);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_double(_upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(it->second);
            rc = sqlite3_bind_int(_upsert, 2, kStringType);
            if (rc == SQLITE_OK)
                rc =
                    sqlite3_bind_text64(_upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (rc != SQLITE_OK)
        return sqlite3_errstr(rc);
    return Run(_upsert);
}

std::optional<std::string> KeyValueStore::Run(sqlite3_stmt* statement) {
    std::optional<std::string> error;
    if (sqlite3_step(statement) != SQLITE_DONE)
        error = sqlite3_errmsg(_db);
    sqlite3_reset(statement);
    return error;
}

std::filesystem::path DefaultSavePath() {
    if (auto data = UsableFolder("XDG_DATA_HOME"))
        return *data / "siren-city" / "progress.db";
    if (auto home = UsableFolder("HOME"))
        return *home / ".local" / "share" / "siren-city" / "progress.db";
    throw StoreError(
        "cannot find where to keep the save file: neither XDG_DATA_HOME nor HOME is set to an "
        "absolute path");
}

}  // namespace engine
