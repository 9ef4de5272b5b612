// Saving money through the progress service into a real store file: the amount's text and
// its write, as every mission reward pays it. Budget: 50 us median per SetMoney.
// "median_us" and "p99_us" come from timing every call on its own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "big_amount_values.h"
#include "engine/prefs/key_value_store.h"
#include "game/data/progress_service.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each store gets a folder of its own.
class TempFolder : public siren::testing::TempFolder {
public:
    TempFolder() : siren::testing::TempFolder("siren-progress-bench") {}
};

void BM_ProgressService_SetMoney(benchmark::State& state) {
    TempFolder folder;
    auto store = engine::KeyValueStore::Open(folder / "progress.db");
    game::ProgressService progress(nullptr, *store);
    std::vector<game::BigAmount> amounts;
    for (const auto& c : bench::AmountCases())
        amounts.push_back(c.a);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        progress.SetMoney(amounts[i++ % amounts.size()]);
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
}
BENCHMARK(BM_ProgressService_SetMoney);

}  // namespace
