// Cost of saving and reading progress. Budgets: a store write within 1.5x the bare SQLite
// statement it wraps (BM_Write_StoreVsDirect reports the ratio), a read well under 5 us. The
// purchase pair shows what a transaction saves: six values as six commits, and as one.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/key_value_store.h"
#include "support/temp_folder.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// The loops index with n % kKeys, so the first 200 writes insert rows and later ones update them:
// n = 200 is back at the first key.
constexpr int kKeys = 200;

// Each store gets a folder of its own.
class TempFolder : public siren::testing::TempFolder {
public:
    TempFolder() : siren::testing::TempFolder("siren-kv-bench") {}
};

// Built before the timed loops, so that joining the key strings is not part of any figure.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("district" + std::to_string(i) + ".patrol_cars");
    return keys;
}

// The store's table, pragmas and write statement, issued straight through SQLite.
class DirectTable {
public:
    // The chain stops at the first failure, and its order is needed: the upsert can only be
    // prepared once the table exists. Exclusive locking is set before WAL is entered, which lets
    // SQLite keep the WAL index in its own memory instead of a shared file. With
    // synchronous=NORMAL a commit does not wait for a disk flush each time. SQLITE_OPEN_NOMUTEX
    // leaves out the connection's locking, so only one thread may use it at a time.
    explicit DirectTable(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK ||
            sqlite3_exec(_db,
                         "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; "
                         "PRAGMA synchronous=NORMAL; "
                         "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, "
                         "type INTEGER NOT NULL, value) WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(_db,
                               "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                               "value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("direct table: ") + sqlite3_errmsg(_db));
    }
    // The statement goes before the connection, since sqlite3_close_v2 keeps a connection alive
    // for as long as it has unfinalized statements.
    ~DirectTable() {
        sqlite3_finalize(_upsert);
        sqlite3_close_v2(_db);
    }
    bool Write(const std::string& key, const std::string& value) {
        // SQLITE_STATIC makes SQLite keep the pointers without copying the bytes, so key and value
        // must stay unchanged until the step is done. All three parameters are bound anew on each
        // call, so no old pointer is ever read.
        sqlite3_bind_text64(_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(_upsert, 2, 3);
        sqlite3_bind_text64(_upsert, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        // No transaction is open here, so the step also commits, and SQLITE_DONE covers the commit
        // too.
        const bool done = sqlite3_step(_upsert) == SQLITE_DONE;
        // A stepped statement refuses new bindings until it is reset, so the next call depends on
        // this.
        sqlite3_reset(_upsert);
        return done;
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
};

void BM_Write_Store(benchmark::State& state) {
    // Declared before the store so that the store, destroyed in reverse order, is gone before its
    // folder.
    TempFolder folder;
    auto store = KeyValueStore::Open(folder / "progress.db");
    const auto keys = Keys();
    long n = 0;
    for (auto _ : state) {
        // The number in the value keeps growing, so a write never repeats what its row holds: the
        // first key gets cars:0, then cars:200. No result is read here; failures show up in
        // PendingWrites after the loop.
        store->SetString(keys[n % kKeys], "cars:" + std::to_string(n));
        ++n;
    }
    if (store->PendingWrites() != 0)
        state.SkipWithError("a write failed");
}
// Wall time, because CPU time would leave out any waiting on the disk.
BENCHMARK(BM_Write_Store)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Write_Direct(benchmark::State& state) {
    TempFolder folder;
    DirectTable table(folder / "direct.db");
    const auto keys = Keys();
    long n = 0;
    bool ok = true;
    for (auto _ : state) {
        // The value text is built inside the timed part, as in BM_Write_Store, so both carry the
        // same extra cost. Results are gathered in ok and judged after the loop.
        ok &= table.Write(keys[n % kKeys], "cars:" + std::to_string(n));
        ++n;
    }
    if (!ok)
        state.SkipWithError("a write failed");
}
BENCHMARK(BM_Write_Direct)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Both writes in turn on the same disk, so drift in the machine hits both alike.
void BM_Write_StoreVsDirect(benchmark::State& state) {
    TempFolder folder;
    auto store = KeyValueStore::Open(folder / "progress.db");
    DirectTable table(folder / "direct.db");
    const auto keys = Keys();
    using Clock = std::chrono::steady_clock;
    Clock::duration storeTime{}, directTime{};
    long n = 0;
    bool ok = true;
    for (auto _ : state) {
        // Key and value are made ready before the first clock reading, so neither side is charged
        // for them.
        const std::string& key = keys[n % kKeys];
        const std::string value = "cars:" + std::to_string(n);
        // Taking turns at going first keeps either from always finding the caches warm.
        const bool storeFirst = n % 2 == 0;
        const auto start = Clock::now();
        if (storeFirst)
            store->SetString(key, value);
        else
            ok &= table.Write(key, value);
        // This reading ends the first write and starts the second. With n = 0 the first interval
        // goes to storeTime and the second to directTime; with n = 1 it is the other way round.
        const auto between = Clock::now();
        if (storeFirst)
            ok &= table.Write(key, value);
        else
            store->SetString(key, value);
        const auto end = Clock::now();
        (storeFirst ? storeTime : directTime) += between - start;
        (storeFirst ? directTime : storeTime) += end - between;
        ++n;
    }
    if (!ok || store->PendingWrites() != 0)
        state.SkipWithError("a write failed");
    using Ns = std::chrono::duration<double, std::nano>;
    // kAvgIterations divides the summed time by the iterations, giving nanoseconds per write. The
    // benchmark's own time covers both writes together.
    state.counters["store_ns"] =
        benchmark::Counter(Ns(storeTime).count(), benchmark::Counter::kAvgIterations);
    state.counters["direct_ns"] =
        benchmark::Counter(Ns(directTime).count(), benchmark::Counter::kAvgIterations);
    // A ratio of totals, not a mean of ratios: 6 ms in the store against 5 ms direct gives 1.2,
    // within the budget of 1.5.
    state.counters["ratio"] = Ns(storeTime).count() / Ns(directTime).count();
}
BENCHMARK(BM_Write_StoreVsDirect)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// What buying a station upgrade writes: its level and stars, the experience, the player level,
// the level-up reward and the money text.
void WritePurchase(KeyValueStore& store, long n) {
    // For n = 999 this writes level 999, 3 stars, experience 9990, player level 20, reward 5 and
    // money 999.25E+12; n = 1000 starts again from 0, except in the money text, which keeps
    // changing.
    const int value = static_cast<int>(n % 1000);
    store.SetInt("1PoliceStationLevel_Classic", value);
    store.SetInt("1PoliceStationStarsCount_Classic", value % 4);
    store.SetInt("PlayerExp", value * 10);
    store.SetInt("Playerlevel", value / 50 + 1);
    store.SetInt("PlayerLevelUpReward", value % 7);
    store.SetString("Money", std::to_string(n) + ".25E+12");
}

// A save the size of an hour's play around the purchase.
std::unique_ptr<KeyValueStore> OpenPlayedStore(const TempFolder& folder) {
    // The 200 filler keys differ from the six purchase keys, so purchases work in a table that
    // already has other rows.
    auto store = KeyValueStore::Open(folder / "progress.db");
    for (const std::string& key : Keys())
        store->SetInt(key, 3);
    return store;
}

// One iteration is a whole purchase, so the time is for six writes and not for one.
void BM_Purchase_SixCommits(benchmark::State& state) {
    TempFolder folder;
    auto store = OpenPlayedStore(folder);
    long n = 0;
    for (auto _ : state)
        WritePurchase(*store, n++);
    if (store->PendingWrites() != 0)
        state.SkipWithError("a write failed");
}
BENCHMARK(BM_Purchase_SixCommits)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Purchase_OneTransaction(benchmark::State& state) {
    TempFolder folder;
    auto store = OpenPlayedStore(folder);
    long n = 0;
    for (auto _ : state) {
        // Lives for one iteration, so its end falls inside the timed part. The writes are those of
        // BM_Purchase_SixCommits, which leaves the grouping as the difference between the two.
        KeyValueStore::Transaction purchase(*store);
        WritePurchase(*store, n++);
    }
    if (store->PendingWrites() != 0)
        state.SkipWithError("a write failed");
}
BENCHMARK(BM_Purchase_OneTransaction)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Read_Store(benchmark::State& state) {
    TempFolder folder;
    auto store = KeyValueStore::Open(folder / "progress.db");
    const auto keys = Keys();
    // Every key is stored beforehand, so each timed read finds a value.
    for (int i = 0; i < kKeys; ++i)
        store->SetString(keys[i], "cars:" + std::to_string(i));
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetString(keys[n % kKeys]));
        ++n;
    }
}
// Unlike the writes, this reports without UseRealTime, so CPU time decides how many iterations
// run.
BENCHMARK(BM_Read_Store)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
