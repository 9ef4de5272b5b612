// Prints the amount benchmarks' value set as JSON, for measuring another implementation on the
// same values: {"cases": [{"a": [m, e], "b": [m, e], "power": n}...], "texts": ["..."...]}.
// Mantissas are printed with 17 significant digits, so they read back as the same doubles.
#include <cstdio>

#include "big_amount_values.h"

int main() {
    const auto cases = bench::AmountCases();
    std::printf("{\"cases\": [\n");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        std::printf("  {\"a\": [%.17g, %lld], \"b\": [%.17g, %lld], \"power\": %lld}%s\n",
                    c.a.Mantissa(), static_cast<long long>(c.a.Exponent()), c.b.Mantissa(),
                    static_cast<long long>(c.b.Exponent()), static_cast<long long>(c.power),
                    i + 1 < cases.size() ? "," : "");
    }
    std::printf("],\n\"texts\": [\n");
    const auto amounts = bench::TextAmounts();
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        std::printf("  \"%s\"%s\n", amounts[i].ToString().c_str(),
                    i + 1 < amounts.size() ? "," : "");
    }
    std::printf("]}\n");
    return 0;
}
