#include "big_amount_values.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr std::uint64_t kSeed = 20240611;
constexpr std::size_t kCount = 512;  // 16 KB of operands: stays in the first-level cache
// Texts are many and all different: over a few hundred values repeated, a runtime that caches
// the text of recent numbers (node does) would be timed on its cache, not on writing digits.
constexpr std::size_t kTextCount = 32768;

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : _state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }

private:
    std::uint64_t _state;
};

// A mantissa in [1, 10) with all 53 bits used, as arithmetic leaves them.
double Mantissa(SplitMix64& random) {
    const double unit = static_cast<double>(random.Next() >> 11) * 0x1p-53;
    return std::min(1.0 + 9.0 * unit, 9.999999999999998);
}

}  // namespace

std::vector<AmountCase> AmountCases() {
    SplitMix64 random(kSeed);
    std::vector<AmountCase> cases;
    cases.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const auto e = static_cast<std::int64_t>(random.Below(301));
        const auto gap = static_cast<std::int64_t>(random.Below(41)) - 20;
        AmountCase c;
        c.a = game::BigAmount::FromParts(Mantissa(random), e);
        c.b = game::BigAmount::FromParts(Mantissa(random), std::max<std::int64_t>(0, e + gap));
        c.power = static_cast<std::int64_t>(random.Below(300)) + 1;
        cases.push_back(c);
    }
    return cases;
}

std::vector<game::BigAmount> TextAmounts() {
    SplitMix64 random(kSeed + 1);
    std::vector<game::BigAmount> amounts;
    amounts.reserve(kTextCount);
    for (std::size_t i = 0; i < kTextCount; ++i) {
        // Half in the plain form (exponents 0 to 20), half beyond it (21 to 300).
        const auto e = static_cast<std::int64_t>(i % 2 ? random.Below(21) : 21 + random.Below(280));
        amounts.push_back(game::BigAmount::FromParts(Mantissa(random), e));
    }
    return amounts;
}

}  // namespace bench
