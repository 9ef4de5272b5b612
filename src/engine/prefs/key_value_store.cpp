#include "engine/prefs/key_value_store.h"

#include <fcntl.h>
#include <spdlog/fmt/fmt.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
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

// Not owned. It is set through SetCurrent and cleared by the destructor of the store it points to.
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
    // The connection is null when SQLite could not even allocate one; the message then comes from
    // the result code alone.
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Extended result codes keep their primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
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

// Compiling makes SQLite read the schema, so damage can first show up here; it goes through Fail
// and is sorted like any other error.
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
    // SQLITE_DONE means there was no row, which is not an error code in itself, so it is passed on
    // as a general error and ends as a StoreError.
    if (rc != SQLITE_ROW)
        Fail(name, db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    // The text belongs to the statement, so it is copied into the returned string before the
    // statement is finalized. SQL NULL reads as an empty string.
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
    // Without this check a read error would leave a partial column list, which would look like a
    // foreign table and get the file moved aside.
    if (rc != SQLITE_DONE)
        Fail(name, db, rc);
    if (found.empty()) {
        // A newly created file has an empty schema and counts as ours to fill; a single table or
        // index of another kind makes it foreign.
        if (SingleText(name, db, "SELECT count(*) FROM sqlite_schema") != "0")
            throw Unreadable("it holds other data and no kv table");
        return false;
    }
    const std::vector<std::pair<std::string, int>> expected{{"key", 1}, {"type", 0}, {"value", 0}};
    // Order matters as well as names: the columns must be listed as key, type, value, with key
    // alone as the primary key.
    if (found != expected)
        throw Unreadable("its kv table has the wrong columns");
    return true;
}

// "1 attempt", "3 attempts".
std::string Count(std::size_t n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}
std::string Count(int n, const char* thing) {
    return Count(static_cast<std::size_t>(n), thing);
}

// A value for a log line: short texts whole, long ones cut.
std::string Preview(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    if (text.size() <= kLongest)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kLongest)) + "...\" (" + std::to_string(text.size()) +
           " bytes)";
}

// Column `column` of the row as text, byte for byte, and what it is, for the log.
std::pair<std::string, std::string> ColumnText(sqlite3_stmt* row, int column) {
    const auto bytes = [&] {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(row, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                    : std::string();
    };
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER: {
            std::string text = std::to_string(sqlite3_column_int64(row, column));
            return {text, "the integer " + text};
        }
        case SQLITE_FLOAT: {
            std::string text = fmt::format("{}", sqlite3_column_double(row, column));
            return {text, "the number " + text};
        }
        case SQLITE_TEXT: {
            std::string text = bytes();
            return {text, "the text " + Preview(text)};
        }
        case SQLITE_BLOB: {
            std::string data = bytes();
            return {data, std::to_string(data.size()) + " bytes of binary data"};
        }
        default:
            return {"", "no value (NULL)"};
    }
}

// Loads every row that reads as a value; the others go to `unreadable`, for the store to keep
// aside. Only a key that is not text makes the file unreadable.
template <typename Map, typename Row>
void LoadValues(const std::string& name, sqlite3* db, Map& values, std::vector<Row>& unreadable) {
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
            if (value >= INT_MIN && value <= INT_MAX) {
                values.emplace(std::move(key), static_cast<int>(value));
                continue;
            }
        } else if (type == kFloatType && valueType == SQLITE_FLOAT) {
            values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
            continue;
        } else if (type == kFloatType && valueType == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            continue;
        } else if (type == kStringType && valueType == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            values.emplace(
                std::move(key),
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
            continue;
        }
        auto [text, what] = ColumnText(row, 2);
        const std::string code = ColumnText(row, 1).first;
        if (type == kIntType && valueType == SQLITE_INTEGER)
            what += ", out of the range of an int";
        else if (type == kIntType || type == kFloatType || type == kStringType)
            what += " under type code " + code + " (" +
                    (type == kIntType     ? "int"
                     : type == kFloatType ? "float"
                                          : "text") +
                    ")";
        else
            what += " under the unknown type code " + Preview(code);
        unreadable.push_back({std::move(key), std::move(text), std::move(what)});
    }
    if (rc != SQLITE_DONE)
        Fail(name, db, rc);
}

// The save's format version, read before anything may write to the file; none when it has no
// version key (or no table to hold one). Throws StoreError for a version this build cannot
// read.
std::optional<int> ReadVersion(const std::string& name, sqlite3* db, const SaveFormat& format) {
    sqlite3_stmt* raw = nullptr;
    const int prepared =
        sqlite3_prepare_v2(db, "SELECT type, value FROM kv WHERE key = ?1", -1, &raw, nullptr);
    Statement statement(raw);
    // No kv table with these columns: a new file, or one the checks after this judge.
    if (prepared == SQLITE_ERROR)
        return std::nullopt;
    if (prepared != SQLITE_OK)
        Fail(name, db, prepared);
    sqlite3_bind_text64(raw, 1, format.versionKey.data(), format.versionKey.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        Fail(name, db, rc);
    const bool isInt = sqlite3_column_type(raw, 0) == SQLITE_INTEGER &&
                       sqlite3_column_int64(raw, 0) == kIntType &&
                       sqlite3_column_type(raw, 1) == SQLITE_INTEGER;
    const sqlite3_int64 version = isInt ? sqlite3_column_int64(raw, 1) : 0;
    if (version < 1 || version > INT_MAX)
        throw StoreError("cannot open the save file " + name + ": its save format version (\"" +
                         format.versionKey + "\") is " + ColumnText(raw, 1).second +
                         ", not a whole number from 1; the file is left untouched");
    if (version > format.Current())
        throw StoreError("the save file " + name +
                         " was written by a newer version of the game (save format " +
                         std::to_string(version) + "; this build reads up to " +
                         std::to_string(format.Current()) + "); the file is left untouched");
    return static_cast<int>(version);
}

// A save beside a write-ahead log it may not write opens and reads, and then every write
// fails; so a write is tried before the game starts.
void CheckWritable(const std::string& name, sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        Exec(name, db, "ROLLBACK");
        return;
    }
    const int rc = sqlite3_extended_errcode(db);
    if ((rc & 0xff) != SQLITE_READONLY)
        Fail(name, db, rc);
    for (const char* companion : {"-wal", "-shm"}) {
        const std::string path = name + companion;
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)
            throw StoreError("cannot open the save file " + name + ": " + path +
                             " beside it is read-only, so no progress could be saved");
    }
    throw StoreError("cannot open the save file " + name +
                     ": it is read-only, so no progress could be saved (" + sqlite3_errmsg(db) +
                     ")");
}

// "<key>.unreadable", then "<key>.unreadable.2", ...: the first that `taken` does not claim.
template <typename Taken>
std::string FreeAsideKey(std::string_view key, Taken taken) {
    const std::string base = std::string(key) + ".unreadable";
    std::string candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

// Resolves to whole seconds, so two moves within one second get the same text; MoveAside tells
// them apart with a number.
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
    // symlink_status looks at a link itself rather than its target, so a dangling link still
    // counts as a name in use.
    return fs::exists(fs::symlink_status(path, ec));
}

// Appends to the file name itself, where the / operator would add a folder level: progress.db with
// -wal becomes progress.db-wal.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// SQLite forms these names by appending to the database's own: the write-ahead log, its
// shared-memory index and the rollback journal.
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
    // Each number is added to `base`, not to the previous try, giving base, base-1, base-2. A name
    // is passed over even if only one of its companions exists, since the companions move along
    // too.
    for (int n = 1; taken(target); ++n)
        target = WithSuffix(base, "-" + std::to_string(n));

    auto move = [&](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec)
            throw StoreError("cannot move the unreadable save file " + from.string() +
                             " aside to " + to.string() + ": " + ec.message());
    };
    // The main file goes first: if its rename fails, the throw leaves the whole set where it was.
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
                             (error == EWOULDBLOCK
                                  ? ": it is in use by another process"
                                  : ": cannot lock " + lock + ": " + std::strerror(error)));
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

// Runs before SQLite touches the path, so that folder problems are reported as such. The save file
// itself need not exist yet.
void PrepareFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    // A bare file name has no parent path and lives in the working directory.
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw StoreError("cannot create the folder " + folder.string() + " for the save file " +
                         file.string() + ": " + ec.message());
    // Write access to the folder is needed even when the save file exists, because SQLite creates
    // its journal files beside it.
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

// The store closes `db` in its destructor. OpenFile passes null at first and hands the connection
// over once everything has succeeded.
KeyValueStore::KeyValueStore(sqlite3* db, std::string name) : _db(db), _name(std::move(name)) {}

// Opens, checks and loads `name`; throws Unreadable with the connection already closed.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::string& name, bool inMemory,
                                                       const SaveFormat* format) {
    if (format)
        for (std::size_t i = 0; i < format->steps.size(); ++i)
            if (format->steps[i].version != static_cast<int>(i) + 2 || !format->steps[i].upgrade)
                throw std::logic_error("save format step " + std::to_string(i + 1) +
                                       " must make version " + std::to_string(i + 2));
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(name.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    std::unique_ptr<KeyValueStore> store;
    std::vector<UnreadableRow> unreadableRows;
    std::optional<int> version;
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
        // Before the table is judged: a newer game may have changed it.
        if (format)
            version = ReadVersion(name, db.get(), *format);

        store.reset(new KeyValueStore(nullptr, name));
        if (HasStoreTable(name, db.get()))
            LoadValues(name, db.get(), store->_values, unreadableRows);

        if (!inMemory) {
            if (SingleText(name, db.get(), "PRAGMA journal_mode=WAL") != "wal")
                throw StoreError("cannot open the save file " + name +
                                 ": it cannot be switched to write-ahead logging");
            // A crash of the game loses nothing that was written; a power loss may roll the
            // last writes back. FULL would keep those too, for about 8 times the cost.
            Exec(name, db.get(), "PRAGMA synchronous=NORMAL");
            CheckWritable(name, db.get());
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
    } catch (...) {
        // Leave the file exactly as it was found: an unreadable one is moved aside whole, a
        // refused one stays for the game that can read it.
        if (db)
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        throw;
    }
    store->KeepUnreadableRows(unreadableRows);
    if (format)
        store->Upgrade(*format, version);
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    return OpenSave(file, nullptr);
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file,
                                                   const SaveFormat& format) {
    return OpenSave(file, &format);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenSave(const std::filesystem::path& file,
                                                       const SaveFormat* format) {
    PrepareFolder(file);
    FileClaim claim(file);
    try {
        std::unique_ptr<KeyValueStore> store = OpenFile(file.string(), false, format);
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
            store = OpenFile(file.string(), false, format);
        } catch (const Unreadable& again) {
            throw StoreError("cannot open the save file " + file.string() + ": " + again.what());
        }
        store->_movedAsideTo = aside;
        store->_claim = claim.Release();
        return store;
    }
}

std::unique_ptr<KeyValueStore> KeyValueStore::InMemory() {
    return OpenFile(":memory:", true, nullptr);
}

KeyValueStore& KeyValueStore::Current() {
    if (!g_current)
        throw std::logic_error("no save store is set");
    return *g_current;
}

// The caller keeps ownership; null leaves no store set, and Current then throws.
void KeyValueStore::SetCurrent(KeyValueStore* store) {
    g_current = store;
}

KeyValueStore::~KeyValueStore() {
    if (g_current == this)
        g_current = nullptr;
    if (_db && PendingWrites() > 0) {
        _depth = 0;
        Commit(true);
        if (PendingWrites() > 0)
            Log::Error("{} could not be saved to {} and {} lost as it closes: {} ({}; {} failed)",
                       Count(PendingWrites(), "change"), _name, PendingWrites() == 1 ? "is" : "are",
                       DescribePending(), _lastFailure, Count(_failedCommits, "attempt"));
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

namespace {

// A value for a log line: what type it is, and a preview.
std::string Describe(const std::variant<int, float, std::string>& value) {
    if (const int* i = std::get_if<int>(&value))
        return "the int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value))
        return fmt::format("the float {}", *f);
    return "the text " + Preview(std::get<std::string>(value));
}

}  // namespace

int KeyValueStore::GetInt(std::string_view key, int defaultValue) {
    const auto it = _values.find(key);
    if (it == _values.end())
        return defaultValue;
    if (const int* value = std::get_if<int>(&it->second))
        return *value;
    MoveValueAside(key, "an int");
    return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    const auto it = _values.find(key);
    if (it == _values.end())
        return defaultValue;
    if (const float* value = std::get_if<float>(&it->second))
        return *value;
    MoveValueAside(key, "a float");
    return defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto it = _values.find(key);
    if (it == _values.end())
        return std::string(defaultValue);
    if (const std::string* value = std::get_if<std::string>(&it->second))
        return *value;
    MoveValueAside(key, "a text");
    return std::string(defaultValue);
}

void KeyValueStore::MoveValueAside(std::string_view key, const char* wanted) {
    // Copies: the writes below may move the map's entries.
    const std::string name(key);
    Value value = _values.find(key)->second;
    const std::string aside = UnreadableKeyFor(name);
    Log::Error(
        "The saved value under \"{}\" is {}, not {}. It is kept under the key \"{}\", and the "
        "default is used.",
        name, Describe(value), wanted, aside);
    Transaction move(*this);
    Set(aside, std::move(value));
    DeleteKey(name);
}

void KeyValueStore::KeepUnreadableRows(const std::vector<UnreadableRow>& rows) {
    if (rows.empty())
        return;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> unreadable;
    for (const UnreadableRow& row : rows)
        unreadable.insert(row.key);
    Transaction keep(*this);
    for (const UnreadableRow& row : rows) {
        // Not onto a key whose own row is about to go.
        const std::string aside = FreeAsideKey(row.key, [&](const std::string& candidate) {
            return HasKey(candidate) || unreadable.contains(candidate);
        });
        Log::Error(
            "The saved value under \"{}\" in {} cannot be read ({}). It is kept as text under "
            "the key \"{}\", and the default is used.",
            row.key, _name, row.what, aside);
        Set(aside, row.text);
        Save(row.key);  // not in memory: its row goes
    }
}

void KeyValueStore::Upgrade(const SaveFormat& format, std::optional<int> version) {
    const int current = format.Current();
    _versionKey = format.versionKey;
    _version = current;
    if (version == current)
        return;
    // Without the key: a save from before versions if it holds anything, else a new one.
    const int from = version.value_or(_values.empty() ? current : 1);
    const auto values = _values;
    const auto pending = _pending;
    const bool pendingDeleteAll = _pendingDeleteAll;
    ++_depth;
    int step = from;
    try {
        for (; step < current; ++step)
            format.steps[static_cast<std::size_t>(step - 1)].upgrade(*this);
        SetInt(_versionKey, current);
    } catch (const std::exception& e) {
        _values = values;
        _pending = pending;
        _pendingDeleteAll = pendingDeleteAll;
        --_depth;
        throw StoreError("cannot upgrade the save file " + _name + " from save format " +
                         std::to_string(step) + " to " + std::to_string(step + 1) + ": " +
                         e.what() + "; the file is left as it was");
    }
    --_depth;
    Commit();
    if (from < current)
        Log::Info("The save file {} was upgraded from save format {} to {}.", _name, from, current);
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

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::optional<KeyValueStore::Type> KeyValueStore::TypeOf(std::string_view key) const {
    const auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    return std::holds_alternative<int>(it->second)     ? Type::Int
           : std::holds_alternative<float>(it->second) ? Type::Float
                                                       : Type::String;
}

std::string KeyValueStore::UnreadableKeyFor(std::string_view key) const {
    return FreeAsideKey(key, [this](const std::string& candidate) { return HasKey(candidate); });
}

void KeyValueStore::DeleteKey(std::string_view key) {
    // A key that is gone from memory but still in _pending had an earlier delete fail. Its row may
    // still be on disk, so the delete is tried again.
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
    // What is written after this is of the current format.
    if (!_versionKey.empty()) {
        _values.emplace(_versionKey, _version);
        _pending.insert(_versionKey);
    }
    if (_depth == 0)
        Commit();
}

// Writes that need more pages than this then fail as they would on a full disk, and their keys
// land in _pending.
void KeyValueStore::LimitPagesForTesting(int pages) {
    // PRAGMA arguments cannot be bound; this is an int, never text from outside.
    const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Error("Could not limit the size of {}: {}", _name, sqlite3_errmsg(_db));
}

void KeyValueStore::SetClockForTesting(Clock now) {
    _now = std::move(now);
}

void KeyValueStore::Set(std::string_view key, Value value) {
    // Memory changes before the disk, so getters return the new value even when the write fails.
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

namespace {

using Seconds = std::chrono::duration<double>;
constexpr std::chrono::seconds kFirstRetryDelay{1};
constexpr std::chrono::seconds kLongestRetryDelay{16};
// Failed retries are summed up in one line at most this often.
constexpr std::chrono::seconds kReportEvery{5};

}  // namespace

void KeyValueStore::Commit(bool lastChance) {
    if (PendingWrites() == 0)
        return;
    const bool retrying = _failedCommits > 0;
    // Backing off: the write waits with the others, in memory.
    if (retrying && !lastChance && _now() < _nextRetry)
        return;
    if (retrying)
        Checkpoint();
    const std::size_t waiting = PendingWrites();
    std::optional<Failure> failure = CommitPending();
    // The log may be what fills the disk: it only shrinks at a checkpoint, and SQLite only
    // checkpoints after a commit that went through.
    if (failure && !retrying && (failure->code & 0xff) == SQLITE_FULL) {
        Checkpoint();
        failure = CommitPending();
    }
    if (failure && lastChance) {
        // No retry comes: the line about what is lost says it all.
        ++_failedCommits;
        _lastFailure = failure->message;
        return;
    }
    if (failure) {
        ReportFailure(*failure, _now());
        return;
    }
    _pending.clear();
    _pendingDeleteAll = false;
    if (retrying)
        Log::Info("The {} waiting for {} {} saved now; {} had failed over {:.0f} s.",
                  Count(waiting, "change"), _name, waiting == 1 ? "is" : "are",
                  Count(_failedCommits, "attempt"), Seconds(_now() - _firstFailure).count());
    _failedCommits = 0;
}

std::optional<KeyValueStore::Failure> KeyValueStore::CommitPending() {
    // One statement is atomic on its own; more need a transaction around them.
    if (PendingWrites() == 1)
        return WritePending();
    std::optional<Failure> failure = Run(_begin);
    if (!failure) {
        failure = WritePending();
        if (!failure)
            failure = Run(_commit);
        // A failed statement may have ended the transaction already.
        if (failure && !sqlite3_get_autocommit(_db))
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return failure;
}

void KeyValueStore::Checkpoint() {
    // Frees what the log holds once its pages are in the file. Should it fail too, the commit
    // after it reports why.
    sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void KeyValueStore::ReportFailure(const Failure& failure,
                                  std::chrono::steady_clock::time_point now) {
    ++_failedCommits;
    _lastFailure = failure.message;
    const auto delay = std::min<std::chrono::seconds>(
        kLongestRetryDelay, kFirstRetryDelay * (1 << std::min(_failedCommits - 1, 8)));
    _nextRetry = now + delay;
    if (_failedCommits == 1) {
        _firstFailure = _lastReport = now;
        _failedSinceReport = 0;
        Log::Error(
            "Could not write {} to {}: {}. Kept in memory: retried in {} s, and until then later "
            "writes wait with it.",
            DescribePending(), _name, failure.message, delay.count());
        return;
    }
    ++_failedSinceReport;
    if (now - _lastReport < kReportEvery)
        return;
    Log::Error(
        "Still cannot write to {}: {} failed over {:.0f} s ({}). {} in memory ({}); next "
        "attempt in {} s.",
        _name, Count(_failedSinceReport, "more attempt"), Seconds(now - _lastReport).count(),
        failure.message,
        Count(PendingWrites(), "change") + (PendingWrites() == 1 ? " waits" : " wait"),
        DescribePending(), delay.count());
    _lastReport = now;
    _failedSinceReport = 0;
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

std::optional<KeyValueStore::Failure> KeyValueStore::WritePending() {
    // A waiting clear goes first, or it would wipe keys written after it.
    if (_pendingDeleteAll)
        if (auto failure = Run(_deleteAll))
            return failure;
    // Each key holds its latest state, so keys go in any order.
    for (const std::string& key : _pending)
        if (auto failure = WriteKey(key))
            return failure;
    return std::nullopt;
}

std::optional<KeyValueStore::Failure> KeyValueStore::WriteKey(std::string_view key) {
    // A null pointer would bind SQL NULL instead of the empty key.
    const char* keyText = key.data() ? key.data() : "";
    const auto it = _values.find(key);
    if (it == _values.end()) {
        if (const int rc =
                sqlite3_bind_text64(_delete, 1, keyText, key.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc != SQLITE_OK)
            return Failure{rc, sqlite3_errstr(rc)};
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
        return Failure{rc, sqlite3_errstr(rc)};
    return Run(_upsert);
}

std::optional<KeyValueStore::Failure> KeyValueStore::Run(sqlite3_stmt* statement) {
    std::optional<Failure> failure;
    if (sqlite3_step(statement) != SQLITE_DONE)
        failure = Failure{sqlite3_extended_errcode(_db), sqlite3_errmsg(_db)};
    sqlite3_reset(statement);
    return failure;
}

// Only builds the path; Open creates the folders. An empty or relative XDG_DATA_HOME counts as
// unset, and the choice falls to .local/share under HOME, the default in the XDG rules.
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
