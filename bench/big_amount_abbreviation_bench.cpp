// The short display text of amounts, on the stored-text amounts of big_amount_values.h (half of
// them from 1 to below 10^21, half up to 10^300), string included. "per_op" is one text.
// Budget: 120 ns per text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "big_amount_values.h"
#include "game/numbers/big_amount_abbreviation.h"

namespace {

using game::BigAmount;
using game::BigAmountAbbreviation;

void BM_BigAmountAbbreviation_GetRepresentation(benchmark::State& state) {
    const std::vector<BigAmount> amounts = bench::TextAmounts();
    for (auto _ : state) {
        for (const BigAmount& a : amounts)
            benchmark::DoNotOptimize(BigAmountAbbreviation::GetRepresentation(a));
    }
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * amounts.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BigAmountAbbreviation_GetRepresentation);

}  // namespace
