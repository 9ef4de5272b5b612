#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/numbers/big_amount.h"

namespace game {

// The short text the player sees for money amounts: at most three significant digits and a
// suffix per power of a thousand, "12.3K", "4.56M".
class BigAmountAbbreviation {
public:
    // Suffixes by decimal exponent / 3. Amounts from 10^36 on keep the last one.
    static constexpr std::array<std::string_view, 12> prefixes = {
        "", "K", "M", "B", "T", "Aa", "Ab", "Ac", "Ad", "Ae", "Af", "Ag"};

    static std::string GetRepresentation(const BigAmount& num);
};

}  // namespace game
