#include "engine/prefs/key_value_store.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "support/temp_folder.h"

#ifndef STORE_WRITER_PATH
#error "STORE_WRITER_PATH must name the store_writer program"
#endif

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each store gets a folder of its own.
class TempFolder : public siren::testing::TempFolder {
public:
    TempFolder() : siren::testing::TempFolder("siren-kv") {}
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds damaged or foreign databases by hand.
void ExecSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store big enough to span many pages.
void WriteRealStore(const fs::path& file) {
    auto store = KeyValueStore::Open(file);
    for (int i = 0; i < 300; ++i)
        store->SetString("case" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// "progress.db.unreadable-YYYYMMDD-HHMMSS" followed by `suffix`.
bool IsMovedAsideName(std::string_view name, std::string_view suffix) {
    constexpr std::string_view prefix = "progress.db.unreadable-";
    constexpr std::size_t stamp = 15;
    if (name.size() != prefix.size() + stamp + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    for (std::size_t i = 0; i < stamp; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[prefix.size() + i]);
        if (i == 8 ? c != '-' : !std::isdigit(c))
            return false;
    }
    return true;
}

std::vector<std::string> ErrorsLogged(const LogCapture& capture) {
    std::vector<std::string> errors;
    for (const LogLine& line : capture.Lines())
        if (line.level == LogLevel::Error)
            errors.push_back(line.text);
    return errors;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing, on both kinds of store. File stores are reopened before the checks are
// repeated, so every case also covers what reached the disk.

enum class Kind { InMemory, File };
void PrintTo(Kind kind, std::ostream* out) {
    *out << (kind == Kind::InMemory ? "in memory" : "file");
}

class KeyValueStoreBasics : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<KeyValueStore> OpenStore() {
        return GetParam() == Kind::InMemory ? KeyValueStore::InMemory()
                                            : KeyValueStore::Open(_folder / "progress.db");
    }
    void Reopen(std::unique_ptr<KeyValueStore>& store) {
        if (GetParam() == Kind::File) {
            store.reset();
            store = OpenStore();
        }
    }
    TempFolder _folder;
};

TEST_P(KeyValueStoreBasics, AKeyReadsBackOnlyAsTheTypeLastWrittenToIt) {
    struct Case {
        std::string key;
        std::function<void(KeyValueStore&)> write;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    const std::vector<Case> cases{
        {"lives", [](auto& s) { s.SetInt("lives", 3); }, 3, {}, {}},
        {"zero", [](auto& s) { s.SetInt("zero", 0); }, 0, {}, {}},
        {"lowest", [](auto& s) { s.SetInt("lowest", INT_MIN); }, INT_MIN, {}, {}},
        {"highest", [](auto& s) { s.SetInt("highest", INT_MAX); }, INT_MAX, {}, {}},
        {"speed", [](auto& s) { s.SetFloat("speed", 2.5f); }, {}, 2.5f, {}},
        {"name", [](auto& s) { s.SetString("name", "Officer O'Hara"); }, {}, {}, "Officer O'Hara"},
        {"empty", [](auto& s) { s.SetString("empty", ""); }, {}, {}, ""},
        {"digits", [](auto& s) { s.SetString("digits", "42"); }, {}, {}, "42"},
        {"retyped",
         [](auto& s) {
             s.SetInt("retyped", 1);
             s.SetString("retyped", "now text");
         },
         {},
         {},
         "now text"},
        {"overwritten",
         [](auto& s) {
             s.SetFloat("overwritten", 1.0f);
             s.SetFloat("overwritten", 7.25f);
         },
         {},
         7.25f,
         {}},
        {"deleted",
         [](auto& s) {
             s.SetInt("deleted", 5);
             s.DeleteKey("deleted");
         },
         {},
         {},
         {}},
        {"",
         [](auto& s) {
             s.SetString("", "empty key");
             s.DeleteKey(std::string_view{});
         },
         {},
         {},
         {}},
        {"never written", [](auto&) {}, {}, {}, {}},
    };

    auto store = OpenStore();
    for (const Case& c : cases)
        c.write(*store);
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": key '" + c.key + "'");
            EXPECT_EQ(store->GetInt(c.key, -7), c.asInt.value_or(-7));
            EXPECT_EQ(store->GetInt(c.key), c.asInt.value_or(0));
            EXPECT_EQ(store->GetFloat(c.key, -7.5f), c.asFloat.value_or(-7.5f));
            EXPECT_EQ(store->GetFloat(c.key), c.asFloat.value_or(0.0f));
            EXPECT_EQ(store->GetString(c.key, "default"), c.asString.value_or("default"));
            EXPECT_EQ(store->GetString(c.key), c.asString.value_or(""));
            EXPECT_EQ(store->HasKey(c.key), c.asInt || c.asFloat || c.asString);
        }
    };
    check("as written");
    Reopen(store);
    check("after reopening");
    EXPECT_EQ(store->PendingWrites(), 0u);
}

TEST_P(KeyValueStoreBasics, FloatsComeBackBitForBit) {
    const std::vector<float> values{0.1f,
                                    1.0f / 3.0f,
                                    -0.0f,
                                    123456.789f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::min(),
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::lowest(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity()};
    auto store = OpenStore();
    for (std::size_t i = 0; i < values.size(); ++i)
        store->SetFloat("f" + std::to_string(i), values[i]);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen(store);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("f" + std::to_string(i), 99.0f)),
                  std::bit_cast<std::uint32_t>(values[i]))
            << values[i];
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

TEST_P(KeyValueStoreBasics, KeysAndValuesAreDataNeverSql) {
    using namespace std::string_literals;
    const std::vector<std::string> keys{
        "a'); DROP TABLE kv;--",
        "\"; DELETE FROM kv; --",
        "x' OR '1'='1",
        "?1",
        "%s%n",
        "ключ 🚓 街",
        "a\0b"s,
        "a",
        std::string(5000, 'k'),
    };
    const std::vector<std::string> values{
        "'); DELETE FROM kv WHERE ('1'='1",
        "",
        "with\0nul"s,
        std::string(100000, 'v'),
        "line\nbreak\ttab",
    };
    auto store = OpenStore();
    for (std::size_t i = 0; i < keys.size(); ++i)
        store->SetString(keys[i], values[i % values.size()] + std::to_string(i));
    Reopen(store);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetString(keys[i], "missing"),
                  values[i % values.size()] + std::to_string(i))
            << "key #" << i;
    EXPECT_FALSE(store->HasKey("a\0"s));
}

TEST_P(KeyValueStoreBasics, DeleteAllForgetsEveryKeyAndTheStoreKeepsWorking) {
    auto store = OpenStore();
    store->SetInt("lives", 3);
    store->SetFloat("speed", 1.5f);
    store->SetString("name", "Ace");
    store->DeleteAll();
    for (const char* key : {"lives", "speed", "name"})
        EXPECT_FALSE(store->HasKey(key)) << key;
    store->SetInt("after", 9);
    Reopen(store);
    for (const char* key : {"lives", "speed", "name"})
        EXPECT_FALSE(store->HasKey(key)) << key;
    EXPECT_EQ(store->GetInt("after"), 9);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreBasics, ::testing::Values(Kind::InMemory, Kind::File),
                         [](const auto& info) {
                             return info.param == Kind::InMemory ? "InMemory" : "File";
                         });

// ---------------------------------------------------------------------------------------------
// Files that are not readable stores are moved aside, never deleted.

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.name;
}

class KeyValueStoreUnreadable : public ::testing::TestWithParam<BadFile> {
protected:
    TempFolder _folder;
};

TEST_P(KeyValueStoreUnreadable, IsMovedAsideWithItsBytesAndTheStoreStartsFresh) {
    const fs::path file = _folder / "progress.db";
    GetParam().make(file);
    const std::string original = ReadBytes(file);
    ASSERT_FALSE(original.empty());

    LogCapture capture;
    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->MovedAsideTo());
    const fs::path aside = *store->MovedAsideTo();
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_TRUE(IsMovedAsideName(aside.filename().string(), "")) << aside;
    EXPECT_TRUE(ReadBytes(aside) == original) << "the bytes moved aside differ";

    bool warned = false;
    for (const LogLine& line : capture.Lines())
        warned |=
            line.level == LogLevel::Warning && line.text.find(aside.string()) != std::string::npos;
    EXPECT_TRUE(warned) << "no warning names " << aside;

    for (const char* key : {"lives", "odd", "case0"})
        EXPECT_FALSE(store->HasKey(key)) << key;
    store->SetInt("fresh", 1);
    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_FALSE(store->MovedAsideTo());
    EXPECT_EQ(store->GetInt("fresh"), 1);
    EXPECT_TRUE(ReadBytes(aside) == original) << "the file moved aside changed later";
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueStoreUnreadable,
    ::testing::Values(
        BadFile{"GarbageBytes",
                [](const fs::path& file) {
                    std::string bytes;
                    std::mt19937 random(7);
                    for (int i = 0; i < 10000; ++i)
                        bytes.push_back(static_cast<char>(random()));
                    WriteBytes(file, "not a save file\n" + bytes);
                }},
        BadFile{"TruncatedStore",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    fs::resize_file(file, fs::file_size(file) / 2);
                }},
        BadFile{"StoreCutInsideItsHeader",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    fs::resize_file(file, 60);
                }},
        BadFile{"ScribbledPage",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                    out.seekp(3 * 4096 + 100);
                    const std::string scribble(3000, '\xab');
                    out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
                }},
        // Reads back fine, but the next write would reuse a page that still holds saved values.
        BadFile{"FreeListClaimsALivePage",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    ExecSql(file, "DELETE FROM kv WHERE key > 'case5'");
                    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                    out.seekp(32);  // first freelist trunk page, big-endian
                    out.write("\0\0\0\2", 4);
                }},
        BadFile{"KvTableWithOtherColumns",
                [](const fs::path& file) {
                    ExecSql(file,
                            "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT);"
                            "INSERT INTO kv VALUES('lives', '3');");
                }},
        BadFile{"KvKeyIsNotThePrimaryKey",
                [](const fs::path& file) {
                    ExecSql(file,
                            "CREATE TABLE kv(key TEXT, type INTEGER, value);"
                            "INSERT INTO kv VALUES('lives', 1, 3);");
                }},
        BadFile{"UnknownTypeCode",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    ExecSql(file, "INSERT INTO kv VALUES('odd', 9, 1);");
                }},
        BadFile{"TypeCodeDisagreesWithValue",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    ExecSql(file, "INSERT INTO kv VALUES('odd', 1, 'three');");
                }},
        BadFile{"SomeoneElsesDatabase",
                [](const fs::path& file) {
                    ExecSql(file,
                            "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB);"
                            "INSERT INTO photos(data) VALUES(x'00ff');");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST(KeyValueStoreMoveAside, TakesCompanionFilesAlongAndNeverOverwritesAnEarlierMove) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    WriteBytes(file, "garbage main file");
    WriteBytes(folder / "progress.db-wal", "garbage wal");
    WriteBytes(folder / "progress.db-shm", "garbage shm");
    // Earlier moves under every name this second (give or take) could produce.
    std::vector<std::pair<fs::path, std::string>> earlier;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 2; ++t) {
        earlier.emplace_back(folder / ("progress.db.unreadable-" + Stamp(t)),
                             "earlier " + Stamp(t));
        WriteBytes(earlier.back().first, earlier.back().second);
    }

    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->MovedAsideTo());
    const fs::path aside = *store->MovedAsideTo();
    EXPECT_TRUE(IsMovedAsideName(aside.filename().string(), "-1")) << aside;
    EXPECT_EQ(ReadBytes(aside), "garbage main file");
    EXPECT_TRUE(ReadBytes(aside.string() + "-wal") == "garbage wal");
    EXPECT_TRUE(ReadBytes(aside.string() + "-shm") == "garbage shm");
    for (const auto& [path, bytes] : earlier)
        EXPECT_EQ(ReadBytes(path), bytes) << path;
}

// ---------------------------------------------------------------------------------------------
// Where the file lives.

TEST(KeyValueStoreOpen, CreatesMissingFolders) {
    TempFolder folder;
    const fs::path file = folder / "a/b/c/progress.db";
    KeyValueStore::Open(file)->SetInt("lives", 3);
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("lives"), 3);
}

TEST(KeyValueStoreOpen, ThrowsNamingThePathWhenTheFileCannotBeMade) {
    struct Case {
        const char* name;
        const char* file;
    };
    // "blocker" is a regular file: permission bits would not stop root, this does.
    for (const Case& c : {Case{"parent is a file", "blocker/progress.db"},
                          Case{"grandparent is a file", "blocker/saves/progress.db"},
                          Case{"path is a folder", "folder"}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "blocker", "not a folder");
        fs::create_directory(folder / "folder");
        const fs::path file = folder / c.file;
        try {
            KeyValueStore::Open(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(folder / "blocker"), "not a folder");
        EXPECT_TRUE(fs::is_directory(folder / "folder"));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
                  2);
    }
}

TEST(KeyValueStoreOpen, AStoreAlreadyOpenElsewhereIsRefusedNotMovedAside) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto first = KeyValueStore::Open(file);
    first->SetInt("lives", 3);
    try {
        KeyValueStore::Open(file);
        ADD_FAILURE() << "opened the same store twice";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    first->SetInt("lives", 4);
    EXPECT_EQ(first->PendingWrites(), 0u);
    first.reset();

    auto again = KeyValueStore::Open(file);
    EXPECT_FALSE(again->MovedAsideTo());
    EXPECT_EQ(again->GetInt("lives"), 4);
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos)
            << entry.path();
}

// Two copies of the game started at the same moment: exactly one opens the save, the other is
// told it is in use. Both being refused was a race of the lock, the check and the switch to WAL.
TEST(KeyValueStoreOpen, OfTwoOpeningAtOnceExactlyOneGetsTheStore) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        if (round % 2 == 1)
            KeyValueStore::Open(file)->SetInt("lives", 3);  // odd rounds: a save that exists
        std::atomic<int> ready{0};
        std::unique_ptr<KeyValueStore> stores[2];
        std::string refusals[2];
        auto open = [&](int i) {
            ++ready;
            while (ready < 2) {
            }
            try {
                stores[i] = KeyValueStore::Open(file);
            } catch (const StoreError& e) {
                refusals[i] = e.what();
            }
        };
        std::thread a(open, 0), b(open, 1);
        a.join();
        b.join();
        ASSERT_EQ((stores[0] != nullptr) + (stores[1] != nullptr), 1)
            << "refusals: '" << refusals[0] << "', '" << refusals[1] << "'";
        const std::string& refusal = stores[0] ? refusals[1] : refusals[0];
        EXPECT_NE(refusal.find("in use by another process"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(file.string()), std::string::npos) << refusal;
        KeyValueStore& store = stores[0] ? *stores[0] : *stores[1];
        EXPECT_EQ(store.GetInt("lives"), round % 2 == 1 ? 3 : 0);
        EXPECT_FALSE(store.MovedAsideTo());
    }
}

// A save file the game may not write says so, instead of a disk I/O error later.
TEST(KeyValueStoreOpen, AReadOnlySaveFileIsRefusedSayingSo) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    KeyValueStore::Open(file)->SetInt("lives", 3);
    // Permission bits do not hold root back; the immutable flag does, where the file system has it.
    const bool root = ::geteuid() == 0;
    const std::string protect = "chattr +i '" + file.string() + "' 2>/dev/null";
    if (root ? std::system(protect.c_str()) != 0 : ::chmod(file.c_str(), 0444) != 0)
        GTEST_SKIP() << "cannot make a file read-only here";
    struct Unprotect {
        std::string command;
        ~Unprotect() {
            if (!command.empty())
                [[maybe_unused]] int ignored = std::system(command.c_str());
        }
    } unprotect{root ? "chattr -i '" + file.string() + "'" : std::string()};
    try {
        KeyValueStore::Open(file);
        ADD_FAILURE() << "opened a read-only save";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("is read-only"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
}

class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : _name(name) {
        if (const char* value = std::getenv(name))
            _saved = value;
    }
    ~EnvironmentVariable() { Set(_saved); }
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(_name, value->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(DefaultSavePath, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::optional<fs::path> expected;  // none: throws
    };
    const std::vector<Case> cases{
        {"/data", "/home/ace", "/data/siren-city/progress.db"},
        {{}, "/home/ace", "/home/ace/.local/share/siren-city/progress.db"},
        {"", "/home/ace", "/home/ace/.local/share/siren-city/progress.db"},
        {"relative/data", "/home/ace", "/home/ace/.local/share/siren-city/progress.db"},
        {"/data", {}, "/data/siren-city/progress.db"},
        {{}, {}, {}},
        {"", "", {}},
    };
    EnvironmentVariable xdg("XDG_DATA_HOME");
    EnvironmentVariable home("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg.value_or("(unset)") +
                     " HOME=" + c.home.value_or("(unset)"));
        xdg.Set(c.xdg);
        home.Set(c.home);
        if (c.expected)
            EXPECT_EQ(DefaultSavePath(), *c.expected);
        else
            EXPECT_THROW(DefaultSavePath(), StoreError);
    }
}

// ---------------------------------------------------------------------------------------------
// Failed writes: nothing thrown, nothing forgotten.

// Caps the store's size, then writes big values until one cannot be saved; returns its index.
int FillUntilAWriteFails(KeyValueStore& store) {
    store.LimitPagesForTesting(4);
    for (int i = 0; i < 200; ++i) {
        store.SetString("case" + std::to_string(i), std::string(1500, 'x') + std::to_string(i));
        if (store.PendingWrites() > 0)
            return i;
    }
    return -1;
}

TEST(KeyValueStoreFullDisk, FailedWritesStayReadableAndReachTheDiskOnceThereIsRoom) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto store = KeyValueStore::Open(file);
    store->SetInt("lives", 3);
    store->SetString("doomed", "bye");

    LogCapture capture;
    const int failed = FillUntilAWriteFails(*store);
    ASSERT_GE(failed, 0) << "the page limit never filled the store";
    const std::string failedKey = "case" + std::to_string(failed);
    auto errors = ErrorsLogged(capture);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(failedKey), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("full"), std::string::npos) << errors[0];
    EXPECT_EQ(store->GetString(failedKey), std::string(1500, 'x') + std::to_string(failed));

    // Still full: later writes join the waiting one, so none of them reaches the file before
    // the others; they stay readable, and the failed key waits with its newest value.
    const std::string latest = std::string(1600, 'y');
    store->SetString(failedKey, latest);
    store->DeleteKey("doomed");
    store->SetInt("lives", 4);
    EXPECT_EQ(store->GetString(failedKey), latest);
    EXPECT_EQ(store->GetInt("lives"), 4);
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_EQ(store->PendingWrites(), 3u);

    // A waiting key deleted before its retry must stay deleted.
    store->SetString("withdrawn", std::string(1700, 'z'));
    store->DeleteKey("withdrawn");
    EXPECT_FALSE(store->HasKey("withdrawn"));

    store->LimitPagesForTesting(1'000'000);
    capture.Clear();
    store->SetInt("after", 1);
    EXPECT_EQ(store->PendingWrites(), 0u);
    EXPECT_TRUE(ErrorsLogged(capture).empty());

    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString(failedKey), latest);
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_FALSE(store->HasKey("withdrawn"));
    EXPECT_EQ(store->GetInt("lives"), 4);
    EXPECT_EQ(store->GetInt("after"), 1);
    for (int i = 0; i < failed; ++i)
        EXPECT_EQ(store->GetString("case" + std::to_string(i)),
                  std::string(1500, 'x') + std::to_string(i));
}

// A purchase spends and delivers in one transaction: on a full disk neither half reaches the
// file without the other, and once there is room both do.
TEST(KeyValueStoreTransaction, ChangesReachTheFileTogetherOrNotAtAll) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto store = KeyValueStore::Open(file);
    store->SetString("money", "100");
    store->SetInt("level", 1);
    {
        KeyValueStore::Transaction outer(*store);
        store->SetString("money", "40");
        {
            KeyValueStore::Transaction inner(*store);
            store->SetInt("level", 2);
        }
        EXPECT_EQ(store->GetInt("level"), 2) << "reads see a change at once";
        EXPECT_EQ(store->PendingWrites(), 2u) << "an inner scope commits with the outer one";
    }
    EXPECT_EQ(store->PendingWrites(), 0u);

    auto failPurchase = [&] {
        store->LimitPagesForTesting(4);
        KeyValueStore::Transaction purchase(*store);
        store->SetString("money", "0");
        store->SetString("bulk", std::string(40'000, 'x'));  // cannot fit in four pages
        store->SetInt("level", 3);
    };
    failPurchase();
    EXPECT_EQ(store->PendingWrites(), 3u);
    EXPECT_EQ(store->GetInt("level"), 3) << "nothing is rolled back in memory";
    // Closed while still full, the file keeps the state before the purchase, whole.
    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString("money"), "40");
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_FALSE(store->HasKey("bulk"));

    failPurchase();
    store->LimitPagesForTesting(1'000'000);
    store->SetInt("after", 1);  // the retry takes the whole waiting purchase along
    EXPECT_EQ(store->PendingWrites(), 0u);
    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString("money"), "0");
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_EQ(store->GetString("bulk").size(), 40'000u);
    EXPECT_EQ(store->GetInt("after"), 1);
}

TEST(KeyValueStoreFullDisk, DeleteAllWithWritesPendingKeepsOnlyLaterKeys) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    auto store = KeyValueStore::Open(file);
    store->SetInt("lives", 3);
    const int failed = FillUntilAWriteFails(*store);
    ASSERT_GE(failed, 0);
    store->DeleteAll();
    store->SetInt("after", 1);
    store->LimitPagesForTesting(1'000'000);
    store->SetInt("later", 2);
    EXPECT_EQ(store->PendingWrites(), 0u);

    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("after"), 1);
    EXPECT_EQ(store->GetInt("later"), 2);
    EXPECT_FALSE(store->HasKey("lives"));
    for (int i = 0; i <= failed; ++i)
        EXPECT_FALSE(store->HasKey("case" + std::to_string(i))) << i;
}

// ---------------------------------------------------------------------------------------------
// A writer killed at random moments never leaves a broken or older value behind.

constexpr int kWriterKeys = 50;

// The sequence number behind what the writer put under k<index>; none if it could not have
// written it (see store_writer_main.cpp for the encoding).
std::optional<long> WrittenSequence(const KeyValueStore& store, int index) {
    const std::string key = "k" + std::to_string(index);
    const int asInt = store.GetInt(key, -1);
    const float asFloat = store.GetFloat(key, -1.0f);
    const std::string asString = store.GetString(key, "?");
    long seq = -1;
    int kind;
    if (asInt != -1) {
        seq = asInt;
        kind = 0;
    } else if (asFloat != -1.0f) {
        if (asFloat < 0.0f || asFloat >= 16777216.0f || asFloat != std::floor(asFloat))
            return std::nullopt;
        seq = static_cast<long>(asFloat);
        kind = 1;
    } else {
        const std::string prefix = key + ":#";
        if (!asString.starts_with(prefix))
            return std::nullopt;
        const char* digits = asString.data() + prefix.size();
        const auto [end, ec] = std::from_chars(digits, asString.data() + asString.size(), seq);
        if (ec != std::errc() || seq < 0 ||
            asString != prefix + std::to_string(seq) +
                            std::string(static_cast<std::size_t>(seq % 7) * 700, '.'))
            return std::nullopt;
        kind = 2;
    }
    if (seq < 0 || seq % kWriterKeys != index || seq % 3 != kind)
        return std::nullopt;
    return seq;
}

// Starts the writer on `file`; returns its pid and the read end of its standard output.
std::pair<pid_t, int> SpawnWriter(const fs::path& file, long firstSeq) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::string program = STORE_WRITER_PATH;
    std::string store = file.string();
    std::string seq = std::to_string(firstSeq);
    std::array<char*, 4> argv{program.data(), store.data(), seq.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return {-1, -1};
    }
    return {pid, pipeFds[0]};
}

bool WaitForReady(int fd) {
    pollfd poll{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&poll, 1, 10'000) == 1 && ::read(fd, &byte, 1) == 1 && byte == 'R';
}

// The last write the dead writer reported as done, or `none` if it reported none.
long LastReportedWrite(int fd, long none) {
    std::string bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() < sizeof(long))
        return none;
    long seq;
    std::memcpy(&seq, bytes.data() + (bytes.size() / sizeof seq - 1) * sizeof seq, sizeof seq);
    return seq;
}

TEST(KeyValueStoreCrash, AKilledWriterLosesAtMostTheWriteInFlight) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMs(1, 30);
    // What each key held after the previous round.
    std::array<std::optional<long>, kWriterKeys> held;
    long firstSeq = 0;

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto [pid, output] = SpawnWriter(file, firstSeq);
        ASSERT_GT(pid, 0) << "cannot start " << STORE_WRITER_PATH;
        // Room for every report, so the writer never waits on the pipe.
        ::fcntl(output, F_SETPIPE_SZ, 1 << 20);
        const bool ready = WaitForReady(output);
        if (ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const long last = LastReportedWrite(output, firstSeq - 1);
        ::close(output);
        ASSERT_TRUE(ready) << "the writer never opened the store";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        const long inFlight = last + 1;
        auto store = KeyValueStore::Open(file);
        ASSERT_FALSE(store->MovedAsideTo()) << "the crash left an unreadable store";
        for (int i = 0; i < kWriterKeys; ++i) {
            const std::string key = "k" + std::to_string(i);
            // The latest reported write to this key, from this round or an earlier one.
            std::optional<long> expected = held[i];
            if (const long seq = last - ((last - i) % kWriterKeys + kWriterKeys) % kWriterKeys;
                seq >= firstSeq)
                expected = seq;
            std::optional<long> found;
            if (store->HasKey(key)) {
                found = WrittenSequence(*store, i);
                ASSERT_TRUE(found) << key << " holds a value the writer never wrote";
            }
            EXPECT_TRUE(found == expected || (found == inFlight && inFlight % kWriterKeys == i))
                << key << " holds #" << found.value_or(-1) << ", expected #"
                << expected.value_or(-1) << " (writes up to #" << last << " were reported done)";
            held[i] = found;
        }
        // Past the write in flight too, so every sequence number names one write.
        firstSeq = inFlight + 1;
    }
    for (int i = 0; i < kWriterKeys; ++i)
        EXPECT_TRUE(held[i]) << "k" << i << " was never written";
}

}  // namespace
}  // namespace engine
