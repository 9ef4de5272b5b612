#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/numbers/big_amount.h"

namespace bench {

// One operand pair of the amount benchmarks, and an integer power for the first.
struct AmountCase {
    game::BigAmount a;
    game::BigAmount b;
    std::int64_t power = 0;
};

// The fixed value set every amount benchmark walks, the same on every run and machine: made
// from seed 20240611 with splitmix64 (see the .cpp), so another implementation can be measured
// on exactly these values; `big_amount_bench_values` prints them as JSON.
//
// Money-like amounts: positive mantissas with all their digits, exponents from 0 to 300
// with the second operand within 20 places of the first (so sums really add), powers from 1
// to 300 on bases between 1 and 2 (the growth factors of prices).
std::vector<AmountCase> AmountCases();

// Stored texts of amounts across the exponent range the game meets, plain and exponent forms;
// many more than the cases, all different.
std::vector<game::BigAmount> TextAmounts();

}  // namespace bench
