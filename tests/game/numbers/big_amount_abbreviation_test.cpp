#include "game/numbers/big_amount_abbreviation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace game {
namespace {

struct Case {
    double mantissa;
    std::int64_t exponent;
    const char* text;
};

std::string Show(double mantissa, std::int64_t exponent) {
    return BigAmountAbbreviation::GetRepresentation(BigAmount::FromParts(mantissa, exponent));
}

TEST(BigAmountAbbreviation, ShowsThreeDigitsAndTheSuffixOfItsThousands) {
    const Case cases[] = {
        {0, 0, "0"},
        {1, 0, "1"},
        {3, 1, "30"},
        {9.99, 2, "999"},
        {1, 3, "1K"},
        {1.234, 3, "1.23K"},
        {4.567, 4, "45.7K"},
        {1.234, 8, "123M"},
        {2, 7, "20M"},
        {1.05, 11, "105B"},
        {7.5, 12, "7.5T"},
        {1, 15, "1Aa"},
        {1, 18, "1Ab"},
        {1, 21, "1Ac"},
        {1.5, 25, "15Ad"},
        {1, 27, "1Ae"},
        {1, 30, "1Af"},
        {1, 33, "1Ag"},
        // Past the last suffix it stays, with the digits of e mod 3.
        {1, 36, "1Ag"},
        {1.5, 40, "15Ag"},
        {2.5, 1'000'000'000'000'000'000, "25Ag"},
        {9.87654, INT64_MAX, "98.8Ag"},  // 2^63 - 1 = 1 (mod 3)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.mantissa, c.exponent), c.text) << c.mantissa << "e" << c.exponent;
    }
}

// The digits round as the runtime's general format does: the double first to 15 significant
// digits, then to 3, halves away from zero.
TEST(BigAmountAbbreviation, RoundsTo15DigitsThenTo3WithHalvesAwayFromZero) {
    const Case cases[] = {
        {1.005, 3, "1.01K"},  // the double is just below 1.005; at 15 digits it is 1.005
        {1.125, 3, "1.13K"},  // an exact half
        {2.675, 0, "2.68"},   // the double is just below 2.675
        {9.995, 3, "10K"},
        {1.375, 3, "1.38K"},
        {1.125, 2, "113"},
        {1.375, 1, "13.8"},
        {1.1249999999999998, 3, "1.13K"},
        {1.1249999999999, 3, "1.12K"},  // below the half at 15 digits too
        {1.055, 0, "1.06"},
        {1.075, 3, "1.08K"},
        {1.145, 6, "1.15M"},
        {1.165, 1, "11.7"},
        {1.055, 5, "106K"},
        {1.165, 5, "117K"},
        {1.125, -1, "0.113"},
        {1.005, -2, "0.0101"},
        // A carry to 1000 is written in exponent form, under the suffix it came from.
        {9.996, 5, "1E+03K"},
        {9.995, 5, "1E+03K"},
        {9.996, 2, "1E+03"},
        {9.9951, 32, "1E+03Af"},
        {9.996, 0, "10"},
        {9.996, 1, "100"},
        {9.994, 5, "999K"},
        {9.9949999999999, 5, "999K"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.mantissa, c.exponent), c.text) << c.mantissa << "e" << c.exponent;
    }
}

TEST(BigAmountAbbreviation, AmountsBelowOneShowTheirOwnValueWithoutSuffix) {
    const Case cases[] = {
        {5, -1, "0.5"},
        {1.23, -2, "0.0123"},
        {1, -3, "0.001"},
        {1.23, -3, "0.00123"},
        {1.234, -4, "0.000123"},
        {9.996, -5, "0.0001"},
        {1, -5, "1E-05"},
        {9.996, -6, "1E-05"},
        {1.5, -9, "1.5E-09"},
        {2.5, -400, "2.5E-400"},
        {1, BigAmount::kMinExponent, "1E-9223372036854775806"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.mantissa, c.exponent), c.text) << c.mantissa << "e" << c.exponent;
    }
}

TEST(BigAmountAbbreviation, NegativeAmountsShowAMinusBeforeTheirMagnitude) {
    const Case cases[] = {
        {-1.234, 3, "-1.23K"}, {-9.996, 5, "-1E+03K"}, {-1.5, 40, "-15Ag"},
        {-5, -1, "-0.5"},      {-3, -7, "-3E-07"},     {-1, 0, "-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(c.mantissa, c.exponent), c.text) << c.mantissa << "e" << c.exponent;
    }
}

TEST(BigAmountAbbreviation, SpecialAmountsShowTheirNames) {
    EXPECT_EQ(BigAmountAbbreviation::GetRepresentation(BigAmount::Zero()), "0");
    EXPECT_EQ(BigAmountAbbreviation::GetRepresentation(BigAmount(-0.0)), "0");
    EXPECT_EQ(BigAmountAbbreviation::GetRepresentation(BigAmount::NaN()), "NaN");
    EXPECT_EQ(BigAmountAbbreviation::GetRepresentation(BigAmount::Infinity()), "Infinity");
    EXPECT_EQ(BigAmountAbbreviation::GetRepresentation(-BigAmount::Infinity()), "-Infinity");
}

// The same rule by other means: the C library writes the 15 digits (exact rounding), the 4th
// digit of the text decides the 3rd with halves up, and "%.3G" writes the 3 digits in the
// general format (exact for them, so its own rounding plays no part).
std::string Reference(double value) {
    char fifteen[64];
    std::snprintf(fifteen, sizeof fifteen, "%.14e", value);  // d.dddddddddddddde±XX
    const std::string text(fifteen);
    const int exponent = std::atoi(text.c_str() + text.find('e') + 1);
    int three = (text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    if (text[4] >= '5')
        ++three;
    char rounded[64];
    std::snprintf(rounded, sizeof rounded, "%de%d", three, exponent - 2);
    char out[64];
    std::snprintf(out, sizeof out, "%.3G", std::strtod(rounded, nullptr));
    return out;
}

TEST(BigAmountAbbreviation, AgreesWithTheGeneralFormatOnRandomAmounts) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissas(1.0, 10.0);
    for (int i = 0; i < 200'000; ++i) {
        const double m = mantissas(random);
        const auto e = static_cast<std::int64_t>(random() % 700) - 300;
        const bool negative = random() % 2 == 0;
        const BigAmount amount = BigAmount::FromParts(negative ? -m : m, e);
        ASSERT_EQ(amount.Exponent(), e);

        std::string expected;
        if (e >= 0) {
            const std::int64_t r = e % 3;
            expected = Reference(r == 0   ? m
                                 : r == 1 ? m * 10
                                          : m * 100) +
                       std::string(BigAmountAbbreviation::prefixes[std::min<std::int64_t>(
                           e / 3, BigAmountAbbreviation::prefixes.size() - 1)]);
        } else {
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.17Ge%lld", m, static_cast<long long>(e));
            expected = Reference(std::strtod(exact, nullptr));
        }
        if (negative)
            expected = "-" + expected;
        ASSERT_EQ(BigAmountAbbreviation::GetRepresentation(amount), expected)
            << "mantissa " << m << " exponent " << e;
    }
}

}  // namespace
}  // namespace game
