// Amount arithmetic and its stored text, on the fixed value set of big_amount_values.h. Each
// benchmark walks all 512 cases (the text ones all 32768 texts) per iteration; "per_op" is the time
// of one operation. Budgets per operation: add 6 ns, subtract 6 ns, multiply 4 ns, divide 6 ns,
// compare 2 ns, integer power 25 ns, writing the stored text 80 ns, reading it 80 ns.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "big_amount_values.h"
#include "game/numbers/big_amount.h"

namespace {

using game::BigAmount;

const std::vector<bench::AmountCase>& Cases() {
    static const std::vector<bench::AmountCase> cases = bench::AmountCases();
    return cases;
}

void PerOp(benchmark::State& state, std::size_t opsPerIteration) {
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * opsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Op>
void Binary(benchmark::State& state, Op op) {
    const auto& cases = Cases();
    for (auto _ : state) {
        for (const auto& c : cases)
            benchmark::DoNotOptimize(op(c.a, c.b));
    }
    PerOp(state, cases.size());
}

void BM_BigAmount_Add(benchmark::State& state) {
    Binary(state, [](BigAmount a, BigAmount b) { return a + b; });
}
BENCHMARK(BM_BigAmount_Add);

void BM_BigAmount_Subtract(benchmark::State& state) {
    Binary(state, [](BigAmount a, BigAmount b) { return a - b; });
}
BENCHMARK(BM_BigAmount_Subtract);

void BM_BigAmount_Multiply(benchmark::State& state) {
    Binary(state, [](BigAmount a, BigAmount b) { return a * b; });
}
BENCHMARK(BM_BigAmount_Multiply);

void BM_BigAmount_Divide(benchmark::State& state) {
    Binary(state, [](BigAmount a, BigAmount b) { return a / b; });
}
BENCHMARK(BM_BigAmount_Divide);

void BM_BigAmount_Compare(benchmark::State& state) {
    Binary(state, [](BigAmount a, BigAmount b) { return a < b; });
}
BENCHMARK(BM_BigAmount_Compare);

void BM_BigAmount_MultiplyFloat(benchmark::State& state) {
    const auto& cases = Cases();
    for (auto _ : state) {
        for (const auto& c : cases)
            benchmark::DoNotOptimize(c.a * 1.15f);
    }
    PerOp(state, cases.size());
}
BENCHMARK(BM_BigAmount_MultiplyFloat);

// The power applies to a growth factor between 1 and 2, as prices use it.
void BM_BigAmount_Pow(benchmark::State& state) {
    const auto& cases = Cases();
    std::vector<BigAmount> bases;
    for (const auto& c : cases)
        bases.push_back(BigAmount::FromParts(1.0 + (c.a.Mantissa() - 1.0) / 9.0, 0));
    for (auto _ : state) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            benchmark::DoNotOptimize(BigAmount::Pow(bases[i], cases[i].power));
    }
    PerOp(state, cases.size());
}
BENCHMARK(BM_BigAmount_Pow);

// The stored text as ToString makes it, string included.
void BM_BigAmount_WriteText(benchmark::State& state) {
    const std::vector<BigAmount> amounts = bench::TextAmounts();
    for (auto _ : state) {
        for (const BigAmount& a : amounts)
            benchmark::DoNotOptimize(a.ToString());
    }
    PerOp(state, amounts.size());
}
BENCHMARK(BM_BigAmount_WriteText);

// The same text into a buffer, without the string.
void BM_BigAmount_WriteTextToBuffer(benchmark::State& state) {
    const std::vector<BigAmount> amounts = bench::TextAmounts();
    std::array<char, BigAmount::kMaxTextLength> buffer;
    for (auto _ : state) {
        for (const BigAmount& a : amounts) {
            benchmark::DoNotOptimize(a.WriteText(buffer));
            benchmark::ClobberMemory();
        }
    }
    PerOp(state, amounts.size());
}
BENCHMARK(BM_BigAmount_WriteTextToBuffer);

void BM_BigAmount_ReadText(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const BigAmount& a : bench::TextAmounts())
        texts.push_back(a.ToString());
    for (auto _ : state) {
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(BigAmount::FromText(text));
    }
    PerOp(state, texts.size());
}
BENCHMARK(BM_BigAmount_ReadText);

}  // namespace
