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

TEST(BigAmountAbbreviation, RoundsToNearestWithTiesToEvenAndKeepsTheSuffixOnACarry) {
    const Case cases[] = {
        // A carry to 1000 is written in exponent form, under the suffix it came from.
        {9.996, 5, "1E+03K"},
        {9.996, 2, "1E+03"},
        {9.9951, 32, "1E+03Af"},
        {9.996, 0, "10"},
        {9.996, 1, "100"},
        {9.994, 5, "999K"},
        // Exact halves (1.125 and 1.375 are exact doubles) go to the even digit.
        {1.125, 3, "1.12K"},
        {1.375, 3, "1.38K"},
        {1.125, 2, "112"},
        {1.375, 1, "13.8"},
        // Just off a half goes the way of the exact value.
        {1.1250000000000002, 3, "1.13K"},
        {1.1249999999999998, 3, "1.12K"},
        // Times 100 these round onto a half; the exact values lie below (1.055, 1.075) or
        // above it (1.145, 1.165).
        {1.055, 0, "1.05"},
        {1.075, 3, "1.07K"},
        {1.145, 6, "1.15M"},
        {1.165, 1, "11.7"},
        {1.005, 0, "1"},  // the double is just below 1.005
        {1.0050000000000001, 0, "1.01"},
        // The digits are those of the double v = m × 10^(e mod 3), which may land on a half the
        // mantissa was not on: 1.055 × 100 is exactly 105.5, 1.075 × 10 is 10.75, 1.165 × 100
        // is 116.5 (even: 116).
        {1.055, 5, "106K"},
        {1.075, 4, "10.8K"},
        {1.165, 5, "116K"},
        {1.125, -1, "0.113"},  // 1.125 / 10 is just above 0.1125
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

// The C library's "%.3G" is the same general format at three significant digits, rounded from
// the exact double with ties to even; it checks digits, decimal point and exponent form.
std::string Reference(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3G", value);
    return text;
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
