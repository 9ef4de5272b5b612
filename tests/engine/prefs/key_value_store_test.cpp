/*
 * Checks a key-value store that keeps saved progress in an SQLite file, driving it through its
 * public calls and working on its file from outside with raw bytes, SQL or a killed writer
 * process. A typical test makes a temporary folder, prepares or damages progress.db in it, opens
 * the store, and compares what it reads, what it logged and what a second opening finds. A store
 * holds its file alone, so it has to be closed before another opens the same path, and locals are
 * declared so that the folder outlives the store. Full disks come from a page limit or a small
 * mounted file system, and the back-off between retries follows a clock moved by hand.
 */
#include "engine/prefs/key_value_store.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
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
#include <map>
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

// POSIX leaves it to the program to declare this. SpawnWriter hands it to posix_spawn so that the
// child gets the same environment as the test.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each store gets a folder of its own.
class TempFolder : public siren::testing::TempFolder {
public:
    TempFolder() : siren::testing::TempFolder("siren-kv") {}
};

// A file that is missing or cannot be opened gives an empty string, not an error. Tests that
// compare against bytes read earlier therefore first make sure those bytes were not empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces whatever the file held. The stream is a temporary, destroyed at the end of the
// statement, so the bytes are flushed and the file closed by the time this returns and a store can
// open it at once.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds damaged or foreign databases by hand.
void ExecSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal assertion leaves this function alone, not the test that called it, and needs a void
    // return type. The same goes for the other void helpers here that use ASSERT_*.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to be released by it; freeing null when there was
    // no error does nothing.
    sqlite3_free(error);
    // Closing the last connection makes SQLite fold a write-ahead log back into the database file.
    // Callers that go on to edit the file's bytes depend on the change being in the main file by
    // then.
    sqlite3_close(db);
}

// A real store big enough to span many pages.
void WriteRealStore(const fs::path& file) {
    // The store closes as the function returns, which lets callers cut, scribble on or reopen the
    // file straight away. The 300 values of 200 bytes make 60,000 bytes of data, more than
    // fourteen pages of 4096 bytes.
    auto store = KeyValueStore::Open(file);
    for (int i = 0; i < 300; ++i)
        store->SetString("case" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// "progress.db.unreadable-YYYYMMDD-HHMMSS" followed by `suffix`.
bool IsMovedAsideName(std::string_view name, std::string_view suffix) {
    // The stamp is 15 characters long: eight digits of date, a dash at index 8, and six digits of
    // time. Comparing the total length first keeps the loop below inside the name and rules out
    // extra characters between the stamp and the suffix.
    constexpr std::string_view prefix = "progress.db.unreadable-";
    constexpr std::size_t stamp = 15;
    if (name.size() != prefix.size() + stamp + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    for (std::size_t i = 0; i < stamp; ++i) {
        // The cast matters because std::isdigit is undefined for negative values, which a plain
        // char above 127 can be.
        const unsigned char c = static_cast<unsigned char>(name[prefix.size() + i]);
        if (i == 8 ? c != '-' : !std::isdigit(c))
            return false;
    }
    return true;
}

// Keeps the order in which the lines were logged, so back() is the newest error. Warnings and
// informational lines are left out; tests that demand complete silence look at capture.Lines()
// instead.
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
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, where it would otherwise show a bare number or bytes.
void PrintTo(Kind kind, std::ostream* out) {
    *out << (kind == Kind::InMemory ? "in memory" : "file");
}

// GoogleTest builds a new fixture object for every test and parameter, so no two cases share a
// folder. Stores are locals of the test body and are gone before the fixture removes the folder.
class KeyValueStoreBasics : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<KeyValueStore> OpenStore() {
        return GetParam() == Kind::InMemory ? KeyValueStore::InMemory()
                                            : KeyValueStore::Open(_folder / "progress.db");
    }
    // An in-memory store is left as it is, since closing it would throw away the data under test.
    // The checks that follow then simply run a second time on the same store.
    void Reopen(std::unique_ptr<KeyValueStore>& store) {
        if (GetParam() == Kind::File) {
            // The old store has to go before the new one opens: assigning directly would call Open
            // while the first still holds the file, and a second opening is refused.
            store.reset();
            store = OpenStore();
        }
    }
    TempFolder _folder;
};

// Writes all keys first and checks them afterwards, so a write that disturbed another key would
// show up too. The checks run once on the live store and once after Reopen.
TEST_P(KeyValueStoreBasics, AKeyReadsBackAsTheTypeLastWrittenToIt) {
    // At most one of the three optionals is set, and it gives both the expected type and the
    // expected value. With none set, the key must be absent and every getter must return its
    // fallback.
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
             // The second write has to replace the type along with the value; the key must not
             // remain an int or end up holding both.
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
             // An empty key is a valid key. It is deleted through a default string_view, whose
             // data pointer is null, and that must name the same key as the literal "".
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
    // Reading a key as another type moves its value aside (see KeyValueStoreWrongType), so each
    // present key is read only as its own type.
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": key '" + c.key + "'");
            // Derived from the expectations, not asked of the store, so that HasKey is tested
            // against an independent answer.
            const bool present = c.asInt || c.asFloat || c.asString;
            EXPECT_EQ(store->HasKey(c.key), present);
            // Stays empty for an absent key, which is what TypeOf must return then.
            std::optional<KeyValueStore::Type> type;
            if (c.asInt)
                type = KeyValueStore::Type::Int;
            else if (c.asFloat)
                type = KeyValueStore::Type::Float;
            else if (c.asString)
                type = KeyValueStore::Type::String;
            EXPECT_EQ(store->TypeOf(c.key), type);
            if (!present || c.asInt) {
                // Two fallbacks are used because one could hide a fault: key "zero" holds 0, the
                // same as the built-in default, so only the call with -7 shows that the stored
                // value was really found.
                EXPECT_EQ(store->GetInt(c.key, -7), c.asInt.value_or(-7));
                EXPECT_EQ(store->GetInt(c.key), c.asInt.value_or(0));
            }
            if (!present || c.asFloat) {
                EXPECT_EQ(store->GetFloat(c.key, -7.5f), c.asFloat.value_or(-7.5f));
                EXPECT_EQ(store->GetFloat(c.key), c.asFloat.value_or(0.0f));
            }
            if (!present || c.asString) {
                EXPECT_EQ(store->GetString(c.key, "default"), c.asString.value_or("default"));
                EXPECT_EQ(store->GetString(c.key), c.asString.value_or(""));
            }
            // A value moved aside would appear under this name, so its absence shows that none of
            // the reads above was taken for a read of the wrong type.
            EXPECT_FALSE(store->HasKey(c.key + ".unreadable"));
        }
    };
    check("as written");
    Reopen(store);
    check("after reopening");
    EXPECT_EQ(store->PendingWrites(), 0u);
}

// Compares bit patterns because == would let errors through: -0.0f equals 0.0f, so a lost sign
// would go unnoticed. The fallback 99.0f is not among the values, which makes a missing key fail
// as well.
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
    // Kept out of the list because it is checked by std::isnan and not by its bits. SQLite turns a
    // NaN bound as a real number into NULL, so this value cannot simply pass through a numeric
    // column.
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
    // The keys "a\0b" and "a" are both present on purpose: if keys were cut at the first nul byte,
    // the later write would replace the earlier one and the first would read back wrongly. The s
    // suffix is needed to keep the bytes after the nul.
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
    // Five values are dealt out over nine keys, and the index appended to each makes them all
    // different. Key 1 gets "" + "1" and key 6 gets "" + "6", so a mix-up between two keys sharing
    // a base value is still seen.
    for (std::size_t i = 0; i < keys.size(); ++i)
        store->SetString(keys[i], values[i % values.size()] + std::to_string(i));
    Reopen(store);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->GetString(keys[i], "missing"),
                  values[i % values.size()] + std::to_string(i))
            << "key #" << i;
    // This two-byte key was never written and lies between "a" and "a\0b". Finding it would mean
    // that lengths are not honoured when keys are compared.
    EXPECT_FALSE(store->HasKey("a\0"s));
}

TEST_P(KeyValueStoreBasics, DeleteAllForgetsEveryKeyAndTheStoreKeepsWorking) {
    auto store = OpenStore();
    store->SetInt("lives", 3);
    store->SetFloat("speed", 1.5f);
    store->SetString("name", "Ace");
    // Checked twice below: at once, for what the store answers from memory, and after Reopen, for
    // what is left in the file. The write in between shows that the store still accepts keys.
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
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so PrintTo's "in memory", with its space, could not be used
                             // here.
                             return info.param == Kind::InMemory ? "InMemory" : "File";
                         });

// ---------------------------------------------------------------------------------------------
// Files that are not readable stores are moved aside, never deleted.

struct BadFile {
    // Doubles as the suffix of the test's name, and so has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Must leave the finished file closed at the given path, because the test reads its bytes and
    // then opens a store on it right after the call.
    std::function<void(const fs::path&)> make;
};
// Without this GoogleTest would print the raw bytes of the struct in failure messages, as BadFile
// has no stream operator.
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
    // Taken before the store sees the file. The check that it is not empty matters because
    // ReadBytes also returns "" for a missing file, and two empty strings would compare equal
    // further down.
    const std::string original = ReadBytes(file);
    ASSERT_FALSE(original.empty());

    LogCapture capture;
    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->MovedAsideTo());
    const fs::path aside = *store->MovedAsideTo();
    // The same folder means the file can be moved by a rename, without copying its contents.
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_TRUE(IsMovedAsideName(aside.filename().string(), "")) << aside;
    // Written as EXPECT_TRUE on a comparison so that a failure prints the short message and not
    // tens of thousands of binary bytes.
    EXPECT_TRUE(ReadBytes(aside) == original) << "the bytes moved aside differ";

    // One warning with the full new path is enough; other lines are allowed, since the point is
    // that a user can find the old file from the log.
    bool warned = false;
    for (const LogLine& line : capture.Lines())
        warned |=
            line.level == LogLevel::Warning && line.text.find(aside.string()) != std::string::npos;
    EXPECT_TRUE(warned) << "no warning names " << aside;

    // The builders put "lives" and "case0" into some of the damaged files, so finding them here
    // would mean that data was carried over from a file judged unreadable.
    for (const char* key : {"lives", "odd", "case0"})
        EXPECT_FALSE(store->HasKey(key)) << key;
    // Shows that the replacement is a working store: the value survives a close, the second
    // opening has nothing to move, and the file set aside earlier is not touched again.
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
                    // The generator has a fixed seed, so the same bytes are written on every run.
                    // The text in front is 16 bytes long, exactly the length of the string that
                    // opens an SQLite file, and takes its place.
                    std::string bytes;
                    std::mt19937 random(7);
                    for (int i = 0; i < 10000; ++i)
                        bytes.push_back(static_cast<char>(random()));
                    WriteBytes(file, "not a save file\n" + bytes);
                }},
        BadFile{"TruncatedStore",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    // The first page survives whole, so the file still begins like a database; it
                    // is the second half of its pages that is gone.
                    fs::resize_file(file, fs::file_size(file) / 2);
                }},
        BadFile{"StoreCutInsideItsHeader",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    // SQLite's file header takes 100 bytes, so 60 leave the opening string in
                    // place and lose the end of the header.
                    fs::resize_file(file, 60);
                }},
        BadFile{"ScribbledPage",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                    // Lands at byte 12,388, which is 100 bytes into the fourth 4096-byte page. The
                    // 3000 bytes end at 15,388, before that page does at 16,384, so the damage
                    // stays within one page and the file keeps its length.
                    out.seekp(3 * 4096 + 100);
                    const std::string scribble(3000, '\xab');
                    out.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
                }},
        // Reads back fine, but the next write would reuse a page that still holds saved values.
        BadFile{"FreeListClaimsALivePage",
                [](const fs::path& file) {
                    WriteRealStore(file);
                    // Text order decides what goes: "case50" and "case6" sort after "case5", while
                    // "case49" and "case299" do not. That removes 54 of the 300 rows, and the
                    // pages they leave empty give the file a free list for the next step to
                    // misdirect.
                    ExecSql(file, "DELETE FROM kv WHERE key > 'case5'");
                    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                    out.seekp(32);  // first freelist trunk page, big-endian
                    out.write("\0\0\0\2", 4);
                }},
        BadFile{"KvTableWithOtherColumns",
                [](const fs::path& file) {
                    // The table has the expected name but other columns, so a check for the
                    // table's name alone would accept it.
                    ExecSql(file,
                            "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT);"
                            "INSERT INTO kv VALUES('lives', '3');");
                }},
        BadFile{"KvKeyIsNotThePrimaryKey",
                [](const fs::path& file) {
                    // Names and row look right here, but without a primary key nothing stops two
                    // rows from having the same key, and writing a key could not replace its old
                    // row by conflict.
                    ExecSql(file,
                            "CREATE TABLE kv(key TEXT, type INTEGER, value);"
                            "INSERT INTO kv VALUES('lives', 1, 3);");
                }},
        BadFile{"SomeoneElsesDatabase",
                [](const fs::path& file) {
                    // A healthy SQLite database without a kv table. It must be moved aside whole
                    // and not have a table of the store's added to it.
                    ExecSql(file,
                            "CREATE TABLE photos(id INTEGER PRIMARY KEY, data BLOB);"
                            "INSERT INTO photos(data) VALUES(x'00ff');");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A value that cannot be read is kept aside under "<key>.unreadable", logged, and reads as the
// default; the rest of the save is kept.

TEST(KeyValueStoreUnreadableRow, IsKeptAsTextBesideTheRestOfTheSave) {
    struct Case {
        const char* key;
        const char* row;   // type and value, as SQL
        std::string kept;  // the text under "<key>.unreadable"
        const char* said;  // in the log line
    };
    using namespace std::string_literals;
    // Type code 1 marks an int, 2 a float and 3 a text, so each row has either an unknown code or
    // a value its code does not allow. For example "huge" holds 9999999999 with code 1, beyond the
    // largest int, 2147483647. The blob's expected text gives its length because it starts with a
    // nul byte.
    const std::vector<Case> cases{
        {"code", "9, 1", "1", "unknown type code"},
        {"codeText", "'int', 'x'", "x", "unknown type code"},
        {"level", "1, 'three'", "three", "the text \"three\""},
        {"money", "3, 12", "12", "the integer 12"},
        {"speed", "2, 'fast'", "fast", "(float)"},
        {"huge", "1, 9999999999", "9999999999", "out of the range of an int"},
        {"blob", "3, x'00ff41'", std::string("\0\xff\x41", 3), "3 bytes of binary data"},
        {"null", "1, NULL", "", "NULL"},
        {"taken", "1, 2.5", "2.5", "the number 2.5"},  // "taken.unreadable" already holds a value
    };
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    WriteRealStore(file);
    {
        // Sits in its own scope so that the store is closed before ExecSql adds the bad rows
        // behind its back.
        auto store = KeyValueStore::Open(file);
        store->SetString("taken.unreadable", "earlier");
    }
    for (const Case& c : cases)
        ExecSql(file, ("INSERT INTO kv VALUES('"s + c.key + "', " + c.row + ")").c_str());

    LogCapture capture;
    auto store = KeyValueStore::Open(file);
    // Bad rows alone do not make a file unreadable: it has to stay in place, in contrast to the
    // damaged files above.
    EXPECT_FALSE(store->MovedAsideTo());
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.key);
            // "taken.unreadable" is in use already, so the value of "taken" has to go to the next
            // free name, "taken.unreadable.2".
            const std::string aside =
                std::string(c.key) + (c.key == "taken"s ? ".unreadable.2" : ".unreadable");
            EXPECT_FALSE(store->HasKey(c.key));
            // With the row moved away the key counts as absent. This read returns the fallback
            // without another log line, which the count of errors below confirms, as it is taken
            // after these reads.
            EXPECT_EQ(store->GetInt(c.key, -1), -1);
            EXPECT_EQ(store->TypeOf(aside), KeyValueStore::Type::String);
            EXPECT_TRUE(store->GetString(aside) == c.kept) << store->GetString(aside);
        }
        EXPECT_EQ(store->GetString("taken.unreadable"), "earlier");
        // ASSERT and not EXPECT, so that a lost save gives one failure and not 300. It leaves the
        // lambda, not the test.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(store->GetString("case" + std::to_string(i)),
                      std::string(200, static_cast<char>('a' + i % 26)));
    };
    check("as opened");
    const auto errors = ErrorsLogged(capture);
    // One line per bad row, no more and no fewer.
    ASSERT_EQ(errors.size(), cases.size());
    for (const Case& c : cases) {
        // The quotes belong to the search: "code" is also the start of "codeText", and without
        // them the wrong line could be found.
        const std::string key = "\""s + c.key + "\"";
        const auto line = std::find_if(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(key) != std::string::npos;
        });
        ASSERT_NE(line, errors.end()) << "no line names " << key;
        EXPECT_NE(line->find(c.said), std::string::npos) << *line;
        EXPECT_NE(line->find(file.string()), std::string::npos) << *line;
    }

    // On disk now: the same save opens without a word.
    store.reset();
    capture.Clear();
    store = KeyValueStore::Open(file);
    check("after reopening");
    EXPECT_TRUE(capture.Lines().empty());
}

// A key that the game reads as another type than it holds, say a text where a level belongs,
// was read as 0 and then overwritten.
TEST(KeyValueStoreWrongType, AValueReadAsAnotherTypeIsKeptAsideOnceAndTheDefaultRead) {
    // The read function contains its own expectation on the fallback, and the kept function
    // receives the name to look under, so the loop below needs to know nothing about types.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;  // under "key"
        std::function<void(KeyValueStore&)> read;   // reads "key" as another type
        std::function<void(KeyValueStore&, const std::string&)> kept;  // checks the aside key
    };
    const std::vector<Case> cases{
        {"text read as an int", [](auto& s) { s.SetString("key", "Officer"); },
         [](auto& s) { EXPECT_EQ(s.GetInt("key", 7), 7); },
         [](auto& s, const auto& aside) { EXPECT_EQ(s.GetString(aside), "Officer"); }},
        {"text read as a float", [](auto& s) { s.SetString("key", "1.5"); },
         [](auto& s) { EXPECT_EQ(s.GetFloat("key", 2.0f), 2.0f); },
         [](auto& s, const auto& aside) { EXPECT_EQ(s.GetString(aside), "1.5"); }},
        {"int read as text", [](auto& s) { s.SetInt("key", 12); },
         [](auto& s) { EXPECT_EQ(s.GetString("key", "none"), "none"); },
         [](auto& s, const auto& aside) { EXPECT_EQ(s.GetInt(aside), 12); }},
        {"int read as a float", [](auto& s) { s.SetInt("key", -3); },
         [](auto& s) { EXPECT_EQ(s.GetFloat("key"), 0.0f); },
         [](auto& s, const auto& aside) { EXPECT_EQ(s.GetInt(aside), -3); }},
        {"float read as an int", [](auto& s) { s.SetFloat("key", 0.25f); },
         [](auto& s) { EXPECT_EQ(s.GetInt("key"), 0); },
         [](auto& s, const auto& aside) { EXPECT_EQ(s.GetFloat(aside), 0.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        auto store = KeyValueStore::Open(file);
        c.write(*store);
        // Occupies the first name a value would be moved to, which forces the ".2" name in every
        // case and shows that the earlier value is not overwritten.
        store->SetInt("key.unreadable", 1);  // from an earlier time: stays
        // Starts after the writes, so the single error counted below has to come from the read.
        LogCapture capture;
        c.read(*store);
        EXPECT_FALSE(store->HasKey("key"));
        // The occupied name still holds its int, and the moved value is checked with its original
        // type: an int read as text is kept as an int, not turned into text.
        EXPECT_EQ(store->GetInt("key.unreadable"), 1);
        c.kept(*store, "key.unreadable.2");
        auto errors = ErrorsLogged(capture);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"key\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("\"key.unreadable.2\""), std::string::npos) << errors[0];
        // Moved once: the next read finds nothing to move and says nothing.
        capture.Clear();
        c.read(*store);
        EXPECT_TRUE(capture.Lines().empty());
        // Opens the file anew to show that the move was saved and not just made in memory.
        store.reset();
        store = KeyValueStore::Open(file);
        EXPECT_FALSE(store->HasKey("key"));
        EXPECT_EQ(store->GetInt("key.unreadable"), 1);
        c.kept(*store, "key.unreadable.2");
    }
}

// Formats local time in the 15-character form that IsMovedAsideName checks, so the buffer has
// ample room. localtime_r fills a struct of the caller's and shares no static buffer with other
// threads.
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
    // The companions carry the names SQLite itself uses for a log and its index, the database's
    // name plus "-wal" and "-shm".
    WriteBytes(file, "garbage main file");
    WriteBytes(folder / "progress.db-wal", "garbage wal");
    WriteBytes(folder / "progress.db-shm", "garbage shm");
    // Earlier moves under every name this second (give or take) could produce.
    std::vector<std::pair<fs::path, std::string>> earlier;
    const std::time_t now = std::time(nullptr);
    // Covers four seconds, from one before now to two after, because the clock may tick between
    // this line and the moment Open picks its name. If a second were missed, the store would find
    // a free name and the "-1" below would not appear.
    for (std::time_t t = now - 1; t <= now + 2; ++t) {
        earlier.emplace_back(folder / ("progress.db.unreadable-" + Stamp(t)),
                             "earlier " + Stamp(t));
        WriteBytes(earlier.back().first, earlier.back().second);
    }

    auto store = KeyValueStore::Open(file);
    ASSERT_TRUE(store->MovedAsideTo());
    const fs::path aside = *store->MovedAsideTo();
    // With the plain name taken, a counter is added after the stamp.
    EXPECT_TRUE(IsMovedAsideName(aside.filename().string(), "-1")) << aside;
    EXPECT_EQ(ReadBytes(aside), "garbage main file");
    // The companions get the new name of the main file plus their usual ending, so the three still
    // belong together and SQLite would match them up.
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
    // The store is a temporary and closes at the end of this statement. Held in a variable, it
    // would make the second Open below fail as already in use.
    KeyValueStore::Open(file)->SetInt("lives", 3);
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("lives"), 3);
}

TEST(KeyValueStoreOpen, ThrowsNamingThePathWhenTheFileCannotBeMade) {
    // The file is given relative to the test's folder, which holds one regular file called
    // "blocker" and one directory called "folder".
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
            // Reached only if Open returned; the exception is what is expected.
            ADD_FAILURE() << "opened " << file;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadBytes(folder / "blocker"), "not a folder");
        EXPECT_TRUE(fs::is_directory(folder / "folder"));
        // Two entries, the ones made above, show that the failed opening left no database, lock or
        // new folder behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
                  2);
    }
}

TEST(KeyValueStoreOpen, AStoreAlreadyOpenElsewhereIsRefusedNotMovedAside) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    // Stays open during the second attempt; the two stores stand for two running copies of the
    // game.
    auto first = KeyValueStore::Open(file);
    first->SetInt("lives", 3);
    try {
        KeyValueStore::Open(file);
        ADD_FAILURE() << "opened the same store twice";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // The refused attempt must not have harmed the store that was open first: it can still write,
    // and the write goes through at once.
    first->SetInt("lives", 4);
    EXPECT_EQ(first->PendingWrites(), 0u);
    first.reset();

    auto again = KeyValueStore::Open(file);
    EXPECT_FALSE(again->MovedAsideTo());
    EXPECT_EQ(again->GetInt("lives"), 4);
    // Looks at every name in the folder, since a file set aside by the refused attempt would not
    // be reported by the store opened later.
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
        // A simple barrier: each thread counts itself in and spins until both have, so the two
        // calls to Open start as close together as possible.
        std::atomic<int> ready{0};
        // Each thread writes to its own slot alone, and the slots are read after both joins, so
        // they need no lock.
        std::unique_ptr<KeyValueStore> stores[2];
        std::string refusals[2];
        auto open = [&](int i) {
            ++ready;
            while (ready < 2) {
            }
            try {
                stores[i] = KeyValueStore::Open(file);
            } catch (const StoreError& e) {
                // Keeps the text for the checks after the join. The loser's slot in stores stays
                // null, which is how the winner is told apart.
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
        // Even rounds start without a file and read the default 0; odd rounds find the 3 saved
        // above, which shows that the winner opened the existing save.
        EXPECT_EQ(store.GetInt("lives"), round % 2 == 1 ? 3 : 0);
        EXPECT_FALSE(store.MovedAsideTo());
    }
}

// Makes a file read-only to this process while it lives. Permission bits do not hold root
// back; the immutable flag does, where the file system has it.
class ReadOnly {
public:
    explicit ReadOnly(const fs::path& file) : _file(file) {
        // The path goes between single quotes for the shell and so must not contain one. Setting
        // the flag can fail for lack of the tool or of support in the file system; that is
        // recorded in _made and left to the caller.
        _made = _root ? std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0
                      : ::chmod(file.c_str(), 0444) == 0;
    }
    // The immutable flag also prevents deletion, so it has to be cleared before the temporary
    // folder is removed. Declaring this object after the folder gives that order. A file with mode
    // 0444 can be deleted as it is, because deletion depends on the folder's permissions.
    ~ReadOnly() {
        if (_made && _root) [[maybe_unused]]
            int ignored = std::system(("chattr -i '" + _file.string() + "'").c_str());
    }
    // A copy would clear the flag when it ends, while the other object still counts on it.
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    // False means the file is still writable and the test cannot say anything, so callers skip.
    bool Made() const { return _made; }

private:
    fs::path _file;
    // Set by its initializer before the constructor's body runs, which chooses between the flag
    // and the permission bits by it.
    bool _root = ::geteuid() == 0;
    bool _made = false;
};

// A save with the log and index files a crash leaves beside it, holding a write not yet in the
// save itself.
void WriteSaveWithCompanions(const fs::path& file) {
    KeyValueStore::Open(file)->SetInt("lives", 3);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // By default SQLite copies the log into the database and deletes both companions when the last
    // connection closes. This setting leaves them behind, as a killed process would.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Code 1 marks an int. The row reaches the log and not the save itself, so a later read of
    // "fromLog" shows whether the log was used.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES('fromLog', 1, 7)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Make sure the setup worked; otherwise the tests built on it would pass or fail for the wrong
    // reason.
    ASSERT_TRUE(fs::exists(file.string() + "-wal"));
    ASSERT_TRUE(fs::exists(file.string() + "-shm"));
}

// A save file the game may not write says so, instead of a disk I/O error later; so does one
// beside a write-ahead log it may not write, which used to open and then fail every write. The
// index file is never used (the store holds the save alone and keeps the index in memory), so a
// read-only one does not matter.
TEST(KeyValueStoreOpen, AReadOnlySaveFileOrLogIsRefusedSayingSo) {
    struct Case {
        const char* made;  // the file made read-only: "" the save itself, or a companion
        bool refused;
    };
    for (const Case& c : {Case{"", true}, Case{"-wal", true}, Case{"-shm", false}}) {
        SCOPED_TRACE(std::string("read-only: progress.db") + c.made);
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        WriteSaveWithCompanions(file);
        const fs::path readOnly = file.string() + c.made;
        ReadOnly protect(readOnly);
        // Skips the whole test and not just this case, because the skip returns from the test
        // body.
        if (!protect.Made())
            GTEST_SKIP() << "cannot make a file read-only here";
        if (c.refused) {
            try {
                KeyValueStore::Open(file);
                ADD_FAILURE() << "opened a save that cannot be written";
            } catch (const StoreError& e) {
                const std::string what = e.what();
                // The expected text depends on which file is blocked: "progress.db: it is
                // read-only" for the save itself, but "progress.db-wal beside it is read-only" for
                // the log. An empty c.made has a nul as its first character, which picks the first
                // form.
                EXPECT_NE(what.find(readOnly.string() + (*c.made ? " beside it" : ": it") +
                                    " is read-only, so no progress could be saved"),
                          std::string::npos)
                    << what;
            }
        } else {
            auto store = KeyValueStore::Open(file);
            // The value 7 lives in the log, so reading it proves that the log was applied although
            // the index file could not be written.
            EXPECT_EQ(store->GetInt("fromLog"), 7);
            store->SetInt("lives", 4);
            EXPECT_EQ(store->PendingWrites(), 0u);
            store.reset();
            EXPECT_EQ(KeyValueStore::Open(file)->GetInt("lives"), 4);
        }
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
    }
}

// Remembers a variable when constructed and puts it back when destroyed, also if the test fails
// midway. A variable that was unset is unset again, which is not the same as set to an empty
// string.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : _name(name) {
        if (const char* value = std::getenv(name))
            _saved = value;
    }
    ~EnvironmentVariable() { Set(_saved); }
    // No value removes the variable; an empty string sets it to empty. The path test needs both.
    void Set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(_name, value->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the string literals used here do.
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(DefaultSavePath, FollowsXdgDataHomeThenHome) {
    // An XDG folder counts only if it is an absolute path; unset, empty or relative, it gives way
    // to HOME. With a usable XDG folder HOME may be missing, and with neither the call throws.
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
        // Both variables are set in every round, so nothing from the previous case or from the
        // real environment leaks in.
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

// Stands in for the steady clock that times the store's retries; moved by hand.
struct ManualClock {
    // Starts at the clock's zero point and moves only when a test adds to it. Until then no time
    // passes for the store and no retry becomes due.
    std::chrono::steady_clock::time_point now{};
    void Drive(KeyValueStore& store) {
        // The function given to the store holds a pointer to this object, so the clock has to be
        // declared before the store and must not be moved. The setting belongs to one store; after
        // reopening, the new one has to be driven again.
        store.SetClockForTesting([this] { return now; });
    }
};
using std::chrono::milliseconds;
using std::chrono::seconds;

// Caps the store's size, then writes big values until one cannot be saved; returns its index.
int FillUntilAWriteFails(KeyValueStore& store) {
    // The limit is left in place on return, so later writes keep failing until the caller raises
    // it.
    store.LimitPagesForTesting(4);
    for (int i = 0; i < 200; ++i) {
        store.SetString("case" + std::to_string(i), std::string(1500, 'x') + std::to_string(i));
        // A failed write does not throw; a pending write is the sign of it. The caller must check
        // for -1, which means that all 200 values were saved.
        if (store.PendingWrites() > 0)
            return i;
    }
    return -1;
}

TEST(KeyValueStoreFullDisk, FailedWritesStayReadableAndReachTheDiskOnceThereIsRoom) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    ManualClock clock;
    auto store = KeyValueStore::Open(file);
    clock.Drive(*store);
    store->SetInt("lives", 3);
    store->SetString("doomed", "bye");

    LogCapture capture;
    const int failed = FillUntilAWriteFails(*store);
    ASSERT_GE(failed, 0) << "the page limit never filled the store";
    const std::string failedKey = "case" + std::to_string(failed);
    auto errors = ErrorsLogged(capture);
    // The clock has not moved, and the fill stops at the first failure, so one error line is
    // expected, with the key and the reason.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(failedKey), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("full"), std::string::npos) << errors[0];
    EXPECT_EQ(store->GetString(failedKey), std::string(1500, 'x') + std::to_string(failed));

    // Still full: later writes join the waiting one, so none of them reaches the file before
    // the others; they stay readable, and the failed key waits with its newest value.
    const std::string latest = std::string(1600, 'y');
    store->SetString(failedKey, latest);
    // This key is already in the file, so the deletion itself is the change that waits. Reads must
    // answer from the waiting changes, not from the file.
    store->DeleteKey("doomed");
    store->SetInt("lives", 4);
    EXPECT_EQ(store->GetString(failedKey), latest);
    EXPECT_EQ(store->GetInt("lives"), 4);
    EXPECT_FALSE(store->HasKey("doomed"));
    // Three keys wait: the failed one, "doomed" and "lives". The failed key was written twice but
    // counts once, because the newer value replaced the older.
    EXPECT_EQ(store->PendingWrites(), 3u);

    // A waiting key deleted before its retry must stay deleted.
    store->SetString("withdrawn", std::string(1700, 'z'));
    store->DeleteKey("withdrawn");
    EXPECT_FALSE(store->HasKey("withdrawn"));

    store->LimitPagesForTesting(1'000'000);
    capture.Clear();
    clock.now += seconds(1);  // the first retry is due
    // A write is what sets off the retry; moving the clock only makes it due. This one also
    // carries the waiting changes to the file.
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
    // These were saved before the disk filled and must not have suffered from the failures after
    // them. The failed key itself was checked above with its newer value.
    for (int i = 0; i < failed; ++i)
        EXPECT_EQ(store->GetString("case" + std::to_string(i)),
                  std::string(1500, 'x') + std::to_string(i));
}

// A purchase spends and delivers in one transaction: on a full disk neither half reaches the
// file without the other, and once there is room both do.
TEST(KeyValueStoreTransaction, ChangesReachTheFileTogetherOrNotAtAll) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    ManualClock clock;
    auto store = KeyValueStore::Open(file);
    store->SetString("money", "100");
    store->SetInt("level", 1);
    {
        // Changes made while this object lives are held back and committed together when it is
        // destroyed at the end of the scope.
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

    // Takes the store variable by reference, so it also works on the store opened later. The
    // transaction ends with the lambda, and that is where the commit fails, without an exception.
    auto failPurchase = [&] {
        store->LimitPagesForTesting(4);
        KeyValueStore::Transaction purchase(*store);
        store->SetString("money", "0");
        // Four pages of 4096 bytes hold 16,384 bytes, well under the 40,000 written, so the commit
        // fails whatever else the file contains. It sits between the two small changes, which
        // would fit by themselves.
        store->SetString("bulk", std::string(40'000, 'x'));  // cannot fit in four pages
        store->SetInt("level", 3);
    };
    failPurchase();
    EXPECT_EQ(store->PendingWrites(), 3u);
    EXPECT_EQ(store->GetInt("level"), 3) << "nothing is rolled back in memory";
    // Closed while still full, the file keeps the state before the purchase, whole.
    store.reset();
    // The new store has no page limit, so what it finds is what the failed purchase left in the
    // file: the values 40 and 2 from the transaction before.
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString("money"), "40");
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_FALSE(store->HasKey("bulk"));

    // Needed before the second failure, so that the retry's time is counted on the manual clock
    // and one added second makes it due.
    clock.Drive(*store);
    failPurchase();
    store->LimitPagesForTesting(1'000'000);
    clock.now += seconds(1);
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
    ManualClock clock;
    auto store = KeyValueStore::Open(file);
    clock.Drive(*store);
    store->SetInt("lives", 3);
    const int failed = FillUntilAWriteFails(*store);
    ASSERT_GE(failed, 0);
    // At this point some keys are in the file and one waits in memory. Both kinds must be gone
    // afterwards, and the retry must not bring the waiting one back.
    store->DeleteAll();
    // Written after the deletion but still on a full disk, so it waits too. The deletion has to
    // reach the file before it, or it would be wiped out along with the old keys.
    store->SetInt("after", 1);
    store->LimitPagesForTesting(1'000'000);
    clock.now += seconds(1);
    store->SetInt("later", 2);
    EXPECT_EQ(store->PendingWrites(), 0u);

    store.reset();
    store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("after"), 1);
    EXPECT_EQ(store->GetInt("later"), 2);
    EXPECT_FALSE(store->HasKey("lives"));
    // Runs up to and including the failed index, which covers the key that never reached the file
    // as well.
    for (int i = 0; i <= failed; ++i)
        EXPECT_FALSE(store->HasKey("case" + std::to_string(i))) << i;
}

// The game writes a few times a second. On a full disk each write used to retry, fail and log a
// line of its own; now retries back off and the log sums them up.
TEST(KeyValueStoreFullDisk, RetriesBackOffTheLogSumsThemUpAndSaysWhenTheyGetThrough) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    ManualClock clock;
    auto store = KeyValueStore::Open(file);
    clock.Drive(*store);
    LogCapture capture;
    ASSERT_GE(FillUntilAWriteFails(*store), 0);
    // Filling the store took no time on the manual clock, so the first error line belongs to
    // second 0.0, the entry that reportedAt starts with.
    const auto began = clock.now;

    // A minute of play at 25 writes a second.
    std::vector<double> reportedAt{0.0};
    // 1500 steps of 40 milliseconds make 60 seconds.
    for (int tick = 1; tick <= 1500; ++tick) {
        clock.now += milliseconds(40);
        store->SetInt("tick", tick);
        const auto errors = ErrorsLogged(capture);
        // Compares the count of error lines with the count seen so far, so each new line is noted
        // with the time of the write that caused it.
        if (errors.size() > reportedAt.size()) {
            ASSERT_EQ(errors.size(), reportedAt.size() + 1) << "two lines for one write";
            reportedAt.push_back(std::chrono::duration<double>(clock.now - began).count());
            EXPECT_NE(errors.back().find("Still cannot write to " + file.string()),
                      std::string::npos)
                << errors.back();
            EXPECT_NE(errors.back().find("full"), std::string::npos) << errors.back();
        }
    }
    // Counts the first failure too, so at least three summaries are wanted within the minute,
    // while the loop below demands five seconds or more between neighbours.
    EXPECT_GE(reportedAt.size(), 4u) << "the failures were not summed up as they went on";
    for (std::size_t i = 1; i < reportedAt.size(); ++i)
        EXPECT_GE(reportedAt[i] - reportedAt[i - 1], 5.0) << "line " << i;
    EXPECT_EQ(store->GetInt("tick"), 1500) << "reads see what waits";

    // Room again: a write before the next retry is due only joins the others...
    store->LimitPagesForTesting(1'000'000);
    // Drops the minute's errors, so the one line checked at the end is the message that writing
    // works again.
    capture.Clear();
    store->SetInt("tick", 1501);
    EXPECT_GT(store->PendingWrites(), 0u);
    // ...and within the longest delay one gets through, taking everything, and says so.
    for (int tick = 1502; store->PendingWrites() > 0 && tick < 1502 + 16 * 25; ++tick) {
        // At most 16 * 25 = 400 writes of 40 milliseconds are tried, which is 16 seconds. The loop
        // ends sooner when nothing waits any more.
        clock.now += milliseconds(40);
        store->SetInt("tick", tick);
    }
    EXPECT_EQ(store->PendingWrites(), 0u);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_NE(lines[0].text.find("saved now"), std::string::npos) << lines[0].text;
    // The loop may stop at any tick, so the value to expect from the file is read from the store
    // before it closes.
    const int last = store->GetInt("tick");
    store.reset();
    EXPECT_EQ(KeyValueStore::Open(file)->GetInt("tick"), last);
}

// Closing does not wait for the back-off: it tries once more, and says what is lost if that
// fails too.
TEST(KeyValueStoreFullDisk, ClosingTriesOnceMoreAndNamesWhatIsLost) {
    // Runs the same steps with and without room, so the flag room also states whether the waiting
    // keys must be found afterwards.
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room ? "room at close" : "still full at close");
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        ManualClock clock;
        auto store = KeyValueStore::Open(file);
        clock.Drive(*store);
        const int failed = FillUntilAWriteFails(*store);
        ASSERT_GE(failed, 0);
        // Joins the failed key in waiting and gives the log a short name to mention at close.
        store->SetInt("lives", 2);
        if (room)
            store->LimitPagesForTesting(1'000'000);
        LogCapture capture;
        // Destroying the store makes the last attempt. The manual clock has not moved, so no retry
        // was due by time.
        store.reset();
        // Copied before the file is opened again, so that lines from the reopening cannot be mixed
        // in.
        const auto errors = ErrorsLogged(capture);
        store = KeyValueStore::Open(file);
        const std::string failedKey = "case" + std::to_string(failed);
        EXPECT_EQ(store->HasKey(failedKey), room);
        EXPECT_EQ(store->HasKey("lives"), room);
        if (room) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.back().find("lost as it closes"), std::string::npos) << errors.back();
            EXPECT_NE(errors.back().find("'lives'"), std::string::npos) << errors.back();
        }
    }
}

// A small file system of its own on a folder, while this lives. Mounting needs the right to
// (root, as in CI).
class SmallDisk {
public:
    SmallDisk(const fs::path& where, const char* size) : _where(where) {
        // For "1m" this gives "size=1m,mode=0700", a one-megabyte tmpfs that only its owner can
        // enter.
        const std::string options = std::string("size=") + size + ",mode=0700";
        if (::mount("siren-test", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) ==
            0)
            _mounted = true;
        else
            _why = std::strerror(errno);
    }
    ~SmallDisk() {
        // Detaching works even if a file on the mount is still open, so the folder beneath can be
        // removed afterwards. A mount that failed must not be undone, hence the check.
        if (_mounted)
            ::umount2(_where.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return _mounted; }
    const std::string& Why() const { return _why; }

private:
    fs::path _where;
    bool _mounted = false;
    std::string _why;
};

// Writes blocks until the disk takes no more.
void FillDisk(const fs::path& filler) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Full-size blocks fill the disk quickly. When less than a block fits, write returns the
    // shorter count and the loop goes on until nothing is taken.
    const std::string block(4096, 'f');
    ssize_t wrote;
    while ((wrote = ::write(fd, block.data(), block.size())) > 0) {
    }
    // Saved before the close below, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // A different error would mean that the loop stopped for another reason and the disk may still
    // have room.
    ASSERT_EQ(error, ENOSPC);
}

// A real full disk. After space came back the store's own write-ahead log used to fill it
// again: it only shrinks at a checkpoint, SQLite checkpoints after a commit that went through,
// and on a small disk the log never reached the size that starts one; every write failed from
// then on and the waiting changes were lost at close.
TEST(KeyValueStoreFullDisk, OnARealFullDiskEveryWaitingChangeReachesTheFileOnceThereIsRoom) {
    TempFolder folder;
    // Mounted over the test's own folder, so the save, its log and the filler all share the one
    // megabyte. Declared after the folder and before the stores, it is unmounted once they are
    // closed and before the folder is removed.
    const SmallDisk disk(folder.Path(), "1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small file system here (" << disk.Why() << ")";
    const fs::path file = folder / "progress.db";
    const std::vector<std::string> purchaseKeys{"1PoliceStationLevel_Classic",
                                                "1PoliceStationStarsCount_Classic", "PlayerExp",
                                                "Playerlevel", "PlayerLevelUpReward"};
    {
        // Builds the starting save while there is room, then closes it. The "other" keys are not
        // changed again; one of them is read at the end to show that the old data survived.
        auto store = KeyValueStore::Open(file);
        for (int i = 0; i < 40; ++i)
            store->SetString("other" + std::to_string(i), std::string(60, 'o'));
        for (const std::string& key : purchaseKeys)
            store->SetInt(key, 0);
        store->SetString("Money", "0");
    }
    ManualClock clock;
    auto store = KeyValueStore::Open(file);
    clock.Drive(*store);
    // Each call takes 40 milliseconds on the manual clock and changes all six keys in one
    // transaction, which commits as the lambda returns. Call 7 stores 7 in the five int keys and
    // "7.5E+12" as Money, so the file shows which purchase it holds.
    auto purchase = [&](int n) {
        clock.now += milliseconds(40);
        KeyValueStore::Transaction transaction(*store);
        for (const std::string& key : purchaseKeys)
            store->SetInt(key, n);
        store->SetString("Money", std::to_string(n) + ".5E+12");
    };

    LogCapture capture;
    FillDisk(folder / "filler");
    for (int n = 1; n <= 200; ++n)
        purchase(n);
    // Pending changes are counted by key: 200 purchases of six keys wait as 6 changes, each with
    // its newest value.
    EXPECT_EQ(store->PendingWrites(), purchaseKeys.size() + 1);
    // The 200 calls cover eight seconds of the clock, which leaves room for the first error and a
    // summary or two.
    EXPECT_LE(ErrorsLogged(capture).size(), 3u) << "about a line per write";

    fs::remove(folder / "filler");
    capture.Clear();
    // The next retry after the back-off takes everything; from then on every purchase reaches
    // the file at once, also when the log has filled the disk again.
    int n = 201;
    // Allows 400 purchases, or 16 seconds, for the retry to come due. n carries on from here, so
    // every purchase writes a value not used before.
    for (; store->PendingWrites() > 0 && n < 201 + 16 * 25; ++n)
        purchase(n);
    ASSERT_EQ(store->PendingWrites(), 0u);
    // The bound is fixed once from n as it stands, giving 1500 more purchases. Asserting inside
    // the loop names the first one that fails and stops there.
    for (const int end = n + 1500; n < end; ++n) {
        purchase(n);
        ASSERT_EQ(store->PendingWrites(), 0u) << "purchase " << n << " failed";
    }
    EXPECT_TRUE(ErrorsLogged(capture).empty());

    // Full again, and room only once the game quits: closing saves what waits.
    store.reset();
    store = KeyValueStore::Open(file);
    // The store was reopened and has to be given the clock again.
    clock.Drive(*store);
    FillDisk(folder / "filler");
    purchase(n++);
    ASSERT_GT(store->PendingWrites(), 0u);
    // Space returns before the close and with no write in between, so the final attempt made on
    // closing is the one that saves the purchase.
    fs::remove(folder / "filler");
    store.reset();

    store = KeyValueStore::Open(file);
    // n was increased after the last purchase, so n - 1 is the value that purchase wrote.
    for (const std::string& key : purchaseKeys)
        EXPECT_EQ(store->GetInt(key), n - 1) << key;
    EXPECT_EQ(store->GetString("Money"), std::to_string(n - 1) + ".5E+12");
    EXPECT_EQ(store->GetString("other39"), std::string(60, 'o'));
}

// ---------------------------------------------------------------------------------------------
// Save format versions: older saves are upgraded once on load, newer ones refused untouched.

// A made-up history of two steps: version 2 renamed "cash" to "Money", version 3 turned the
// level from a float into an int. `ran` collects the versions the steps made.
SaveFormat TwoStepFormat(std::vector<int>& ran) {
    // The steps keep a reference to ran, which therefore has to outlive the format and the opening
    // that uses it.
    SaveFormat format;
    format.steps = {
        {2,
         [&ran](KeyValueStore& store) {
             // The steps must run inside a transaction; that is what lets a failure in a later
             // step undo the earlier ones.
             EXPECT_TRUE(store.InTransaction());
             ran.push_back(2);
             // A save may lack the key. Without the check, Money would be set to an empty string,
             // the default for a missing text.
             if (store.HasKey("cash")) {
                 store.SetString("Money", store.GetString("cash"));
                 store.DeleteKey("cash");
             }
         }},
        {3,
         [&ran](KeyValueStore& store) {
             EXPECT_TRUE(store.InTransaction());
             ran.push_back(3);
             // Asks for the type before reading, because GetFloat on a key of another type would
             // move its value aside.
             if (store.TypeOf("level") == KeyValueStore::Type::Float)
                 store.SetInt("level", static_cast<int>(store.GetFloat("level")));
         }},
    };
    return format;
}

TEST(KeyValueStoreSaveFormat, AnOlderSaveRunsTheStepsItLacksOnceInOneCommit) {
    // The field steps lists the versions expected in ran. A missing version with data means a save
    // made before versions existed, treated like version 1; a missing version without data is a
    // new save, which needs no steps.
    struct Case {
        const char* name;
        std::optional<int> version;  // none: the key is missing
        bool data;
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {"a save from before versions", std::nullopt, true, {2, 3}},
        {"version 1", 1, true, {2, 3}},
        {"version 2", 2, true, {3}},
        {"the current version", 3, true, {}},
        {"a new save", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        {
            // Opened without a format, so the store adds no version key of its own and the file
            // holds just what the case asks for.
            auto store = KeyValueStore::Open(file);
            if (c.version)
                store->SetInt("SaveFormatVersion", *c.version);
            if (c.data) {
                store->SetString(*c.version >= 2 ? "Money" : "cash", "250");
                store->SetFloat("level", 4.0f);
                store->SetInt("lives", 3);
            }
        }
        std::vector<int> ran;
        const SaveFormat format = TwoStepFormat(ran);
        auto store = KeyValueStore::Open(file, format);
        EXPECT_EQ(ran, c.steps);
        // The upgrade has been committed by the time Open returns, with nothing left waiting.
        EXPECT_EQ(store->PendingWrites(), 0u);
        store.reset();
        // Each step ran once: the file holds the new version and what the steps made of it.
        ran.clear();
        store = KeyValueStore::Open(file, format);
        EXPECT_TRUE(ran.empty());
        // Holds for the new save as well: it ran no steps but was still marked with the current
        // version.
        EXPECT_EQ(store->GetInt("SaveFormatVersion"), 3);
        if (c.data) {
            EXPECT_FALSE(store->HasKey("cash"));
            EXPECT_EQ(store->GetString("Money"), "250");
            // An empty optional compares less than any number, so a save without a version expects
            // Int. The save of version 3 was given a float on purpose: it stays a float, which
            // shows that the step to version 3 did not run.
            EXPECT_EQ(store->TypeOf("level"),
                      c.version >= 3 ? KeyValueStore::Type::Float : KeyValueStore::Type::Int);
            EXPECT_EQ(store->GetInt("lives"), 3);
        }
        // Cleared, the save stays of the current format.
        store->DeleteAll();
        store->SetString("cash", "not money");
        store.reset();
        store = KeyValueStore::Open(file, format);
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(store->GetString("cash"), "not money");
    }
}

TEST(KeyValueStoreSaveFormat, AStepThatFailsChangesNothing) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    KeyValueStore::Open(file)->SetString("cash", "250");
    // Read after the temporary store above has closed, so these are the finished bytes of the old
    // save.
    const std::string before = ReadBytes(file);
    std::vector<int> ran;
    SaveFormat format = TwoStepFormat(ran);
    // Replaces the step to version 3. The step to version 2 has succeeded by then and renamed the
    // key, so there are changes from two steps to undo.
    format.steps[1].upgrade = [](KeyValueStore& store) {
        store.SetInt("half-way", 1);
        throw std::runtime_error("no level table");
    };
    try {
        KeyValueStore::Open(file, format);
        ADD_FAILURE() << "opened a save its upgrade failed on";
    } catch (const StoreError& e) {
        const std::string what = e.what();
        // The message names the step that failed and carries the text of its exception, which
        // arrives wrapped in a StoreError.
        EXPECT_NE(what.find("from save format 2 to 3: no level table"), std::string::npos) << what;
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
    }
    EXPECT_TRUE(ReadBytes(file) == before);
    // Opened without a format so that no upgrade runs and the content can be seen as it was left.
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetString("cash"), "250");
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_FALSE(store->HasKey("half-way"));
    EXPECT_FALSE(store->HasKey("SaveFormatVersion"));
}

// A newer game may also have changed the table, or added value types this build cannot read;
// none of it may be moved aside or rewritten.
// Every file in the folder but the lock, with its bytes.
std::map<fs::path, std::string> SaveFiles(const fs::path& folder) {
    // Keyed by path, so two snapshots can be compared although a directory lists its entries in no
    // fixed order. The comparison finds added, missing and changed files alike.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "progress.db.lock")
            files[entry.path()] = ReadBytes(entry.path());
    return files;
}

TEST(KeyValueStoreSaveFormat, ANewerOrUnreadableVersionIsRefusedAndTheFilesLeftUntouched) {
    struct Case {
        const char* name;
        const char* sql;
        const char* message;
    };
    // TwoStepFormat ends at version 3, so 4 and 5 are newer. Two of the cases also carry a type
    // code or a column this format does not have: the version has to be judged first, before such
    // things make the save look damaged.
    const std::vector<Case> cases{
        {"a newer version", "INSERT INTO kv VALUES('SaveFormatVersion', 1, 4)",
         "was written by a newer version of the game (save format 4; this build reads up to 3)"},
        {"a newer version with a new type of value",
         "INSERT INTO kv VALUES('SaveFormatVersion', 1, 5); INSERT INTO kv VALUES('odd', 4, x'01')",
         "(save format 5; this build reads up to 3)"},
        {"a newer version with another table",
         "ALTER TABLE kv ADD COLUMN changed; INSERT INTO kv VALUES('SaveFormatVersion', 1, 4, 0)",
         "(save format 4; this build reads up to 3)"},
        {"a version that is text", "INSERT INTO kv VALUES('SaveFormatVersion', 3, 'two')",
         "its save format version (\"SaveFormatVersion\") is the text \"two\", not a whole "
         "number from 1"},
        {"version 0", "INSERT INTO kv VALUES('SaveFormatVersion', 1, 0)",
         "is the integer 0, not a whole number from 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "progress.db";
        WriteSaveWithCompanions(file);
        // Written last, it is in the log only: the files must stay as a newer game left them.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // Keeps the version row in the log after the close, so a check that read the save without
        // its log would miss it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
        const auto before = SaveFiles(folder.Path());
        // Confirms that the log and the index are present before the attempt; the comparison at
        // the end is worth little without them.
        ASSERT_EQ(before.size(), 3u) << "the save, its log and its index";

        std::vector<int> ran;
        try {
            KeyValueStore::Open(file, TwoStepFormat(ran));
            ADD_FAILURE() << "opened the save";
        } catch (const StoreError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find(file.string()), std::string::npos) << what;
            EXPECT_NE(what.find("left untouched"), std::string::npos) << what;
        }
        // A refused save must not have been given to any upgrade step, not even one that would
        // have been undone.
        EXPECT_TRUE(ran.empty());
        EXPECT_TRUE(SaveFiles(folder.Path()) == before) << "the files changed";
    }
}

// ---------------------------------------------------------------------------------------------
// A writer killed at random moments never leaves a broken or older value behind.

constexpr int kWriterKeys = 50;

// The sequence number behind what the writer put under k<index>; none if it could not have
// written it (see store_writer_main.cpp for the encoding).
std::optional<long> WrittenSequence(KeyValueStore& store, int index) {
    // Number seq goes to key k<seq % 50>, as an int, a float or a text when seq % 3 is 0, 1 or 2.
    // A text is followed by seq % 7 times 700 dots. So 107 belongs to k7 as the text "k7:#107"
    // with 1400 dots after it.
    const std::string key = "k" + std::to_string(index);
    long seq = -1;
    int kind;
    // Throws if the key is absent, so callers check HasKey first.
    switch (store.TypeOf(key).value()) {
        case KeyValueStore::Type::Int:
            seq = store.GetInt(key);
            kind = 0;
            break;
        case KeyValueStore::Type::Float: {
            const float asFloat = store.GetFloat(key);
            // Below 16777216, which is 2 to the 24th, a float holds every whole number exactly, so
            // the cast gives back what was written. A NaN passes the first two tests but differs
            // from its own floor and is turned away by the third.
            if (asFloat < 0.0f || asFloat >= 16777216.0f || asFloat != std::floor(asFloat))
                return std::nullopt;
            seq = static_cast<long>(asFloat);
            kind = 1;
            break;
        }
        case KeyValueStore::Type::String: {
            const std::string asString = store.GetString(key);
            const std::string prefix = key + ":#";
            if (!asString.starts_with(prefix))
                return std::nullopt;
            const char* digits = asString.data() + prefix.size();
            const auto [end, ec] = std::from_chars(digits, asString.data() + asString.size(), seq);
            // Rebuilds the whole text from the number and compares, which catches a text cut short
            // or with changed padding. Testing for a negative number first keeps the cast to an
            // unsigned size from producing a huge length.
            if (ec != std::errc() || seq < 0 ||
                asString != prefix + std::to_string(seq) +
                                std::string(static_cast<std::size_t>(seq % 7) * 700, '.'))
                return std::nullopt;
            kind = 2;
            break;
        }
    }
    // The number has to fit the key and type it was found under; a value that is well formed but
    // stored under the wrong key counts as damage too.
    if (seq < 0 || seq % kWriterKeys != index || seq % 3 != kind)
        return std::nullopt;
    return seq;
}

// Starts the writer on `file`; returns its pid and the read end of its standard output.
std::pair<pid_t, int> SpawnWriter(const fs::path& file, long firstSeq) {
    // The caller takes over both results: it has to wait for the process and close the descriptor.
    // A pid of -1 means that nothing was started and no descriptor is left open.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends close by themselves when the child starts its program, but the copy made as
    // standard output stays open. Together with the parent closing its own write end below, this
    // makes the reader see the end of the data once the writer is dead.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // Kept as local, writable strings because argv takes pointers to non-const char; they live
    // until posix_spawn has returned. The argument list must end with a null pointer.
    std::string program = STORE_WRITER_PATH;
    std::string store = file.string();
    std::string seq = std::to_string(firstSeq);
    std::array<char*, 4> argv{program.data(), store.data(), seq.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns its error number directly, zero meaning success.
    if (rc != 0) {
        ::close(pipeFds[0]);
        return {-1, -1};
    }
    return {pid, pipeFds[0]};
}

// Waits up to ten seconds for the writer's first byte, an R. Reading it here also matters for
// later: what remains in the pipe is then a row of whole sequence numbers. If the writer dies
// first, poll reports the closed pipe, read returns 0, and the answer is false.
bool WaitForReady(int fd) {
    pollfd poll{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&poll, 1, 10'000) == 1 && ::read(fd, &byte, 1) == 1 && byte == 'R';
}

// The last write the dead writer reported as done, or `none` if it reported none.
long LastReportedWrite(int fd, long none) {
    // Reads until the pipe ends, so it must be called after the writer has been killed; with a
    // live writer it would block.
    std::string bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() < sizeof(long))
        return none;
    long seq;
    // Integer division drops a report cut off by the kill. With 8-byte longs, 20 bytes hold two
    // whole reports: 20 / 8 - 1 = 1, so the copy starts at byte 8. memcpy is used because the
    // buffer need not be aligned for a long.
    std::memcpy(&seq, bytes.data() + (bytes.size() / sizeof seq - 1) * sizeof seq, sizeof seq);
    return seq;
}

TEST(KeyValueStoreCrash, AKilledWriterLosesAtMostTheWriteInFlight) {
    TempFolder folder;
    const fs::path file = folder / "progress.db";
    // The seed fixes the series of delays, but the exact write at which the kill strikes still
    // varies with scheduling.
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
        // With no report at all this gives firstSeq - 1, so the write in flight below comes out as
        // firstSeq, the first one the writer would make.
        const long last = LastReportedWrite(output, firstSeq - 1);
        ::close(output);
        // Checked after the process has been waited for and the pipe closed, so a failure here
        // leaves neither behind.
        ASSERT_TRUE(ready) << "the writer never opened the store";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        // The writer may have finished this write in the file and died before reporting it. Its
        // key may therefore hold either the old or the new value.
        const long inFlight = last + 1;
        auto store = KeyValueStore::Open(file);
        ASSERT_FALSE(store->MovedAsideTo()) << "the crash left an unreadable store";
        for (int i = 0; i < kWriterKeys; ++i) {
            const std::string key = "k" + std::to_string(i);
            // The latest reported write to this key, from this round or an earlier one.
            std::optional<long> expected = held[i];
            // Finds the largest number up to last that belongs to key i. With last = 107 and i =
            // 10, 97 % 50 is 47, giving 60. Adding kWriterKeys before the second % handles last
            // below i, where % is negative: last = 3 and i = 10 give -40. Anything below firstSeq
            // was not written this round, and the held value stands.
            if (const long seq = last - ((last - i) % kWriterKeys + kWriterKeys) % kWriterKeys;
                seq >= firstSeq)
                expected = seq;
            std::optional<long> found;
            if (store->HasKey(key)) {
                found = WrittenSequence(*store, i);
                ASSERT_TRUE(found) << key << " holds a value the writer never wrote";
            }
            // Two empty optionals are equal, so a key not yet written passes while it is absent.
            // The exception for the write in flight applies to the one key that number belongs to.
            EXPECT_TRUE(found == expected || (found == inFlight && inFlight % kWriterKeys == i))
                << key << " holds #" << found.value_or(-1) << ", expected #"
                << expected.value_or(-1) << " (writes up to #" << last << " were reported done)";
            // Takes what was really found, not what was expected, so a write in flight that did
            // reach the file becomes the value to expect next round.
            held[i] = found;
        }
        // Past the write in flight too, so every sequence number names one write.
        firstSeq = inFlight + 1;
    }
    // Guards against a run that proves nothing: if the writer had been killed too early every
    // time, keys would still be empty after 40 rounds.
    for (int i = 0; i < kWriterKeys; ++i)
        EXPECT_TRUE(held[i]) << "k" << i << " was never written";
}

}  // namespace
}  // namespace engine
