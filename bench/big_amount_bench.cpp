// Amount arithmetic and its stored text.
#include <benchmark/benchmark.h>

#include "game/numbers/big_amount.h"

namespace {

void BM_BigAmount_Add(benchmark::State& state) {
    game::BigAmount a(1.5), b(2.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a + b);
    }
}
BENCHMARK(BM_BigAmount_Add);

}  // namespace
