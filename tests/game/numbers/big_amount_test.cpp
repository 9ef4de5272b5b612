#include "game/numbers/big_amount.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/fields.h"

namespace game {
namespace {

constexpr std::int64_t kMax = BigAmount::kMaxExponent;
constexpr std::int64_t kMin = BigAmount::kMinExponent;
const double kInf = std::numeric_limits<double>::infinity();

BigAmount Parts(double m, std::int64_t e) {
    return BigAmount::FromParts(m, e);
}

bool IsNormalised(BigAmount a) {
    if (a.IsZero())
        return a.Exponent() == std::numeric_limits<std::int64_t>::min();
    if (!a.IsFinite())
        return a.Exponent() == kMax;
    const double m = std::fabs(a.Mantissa());
    return m >= 1.0 && m < 10.0 && a.Exponent() >= kMin;
}

// Distance in units in the last place between two doubles of the same sign.
std::int64_t Ulps(double a, double b) {
    return std::abs(std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b));
}

static_assert(engine::ReadFromText<BigAmount>, "content fields can hold amounts");

TEST(BigAmount, NormalisesDoublesAndParts) {
    struct Case {
        double m;
        std::int64_t e;
        double mantissa;
        std::int64_t exponent;
    };
    const Case cases[] = {
        {30, 0, 3, 1},
        {250, 0, 2.5, 2},
        {0.5, 0, 5, -1},
        {-0.00015, 0, -1.5, -4},
        {9.999, 0, 9.999, 0},
        {10, 0, 1, 1},
        {1e308, 0, 1, 308},
        {5e-324, 0, 4.9406564584124654, -324},  // the smallest subnormal
        {2.2250738585072014e-308, 0, 2.2250738585072014, -308},
        {25, 1000, 2.5, 1001},
        {0.25, -1000, 2.5, -1001},
        {50, kMax - 1, 5, kMax},
    };
    for (const Case& c : cases) {
        const BigAmount a = Parts(c.m, c.e);
        EXPECT_DOUBLE_EQ(a.Mantissa(), c.mantissa) << c.m << "e" << c.e;
        EXPECT_EQ(a.Exponent(), c.exponent) << c.m << "e" << c.e;
        EXPECT_TRUE(IsNormalised(a));
    }
    EXPECT_EQ(BigAmount(30.0).Mantissa(), 3.0);
    EXPECT_TRUE(BigAmount(0.0).IsZero());
    EXPECT_TRUE(BigAmount(-0.0).IsZero());
    EXPECT_EQ(BigAmount(-0.0), BigAmount::Zero());
    EXPECT_TRUE(BigAmount(kInf).IsInfinite());
    EXPECT_TRUE(BigAmount(std::nan("")).IsNaN());
    // Past the largest exponent is infinity, below the smallest is zero.
    EXPECT_EQ(Parts(50, kMax), BigAmount::Infinity());
    EXPECT_EQ(Parts(-50, kMax), -BigAmount::Infinity());
    EXPECT_TRUE(Parts(0.5, kMin).IsZero());
    EXPECT_TRUE(Parts(5, kMin - 1).IsZero());
}

TEST(BigAmount, ConvertsToDouble) {
    EXPECT_EQ(BigAmount(250.0).ToDouble(), 250.0);
    EXPECT_EQ(Parts(1.5, 25).ToDouble(), 1.5e25);
    EXPECT_EQ(Parts(1.5, -9).ToDouble(), 1.5e-9);
    EXPECT_EQ(Parts(1.7976931348623157, 308).ToDouble(), 1.7976931348623157e308);
    EXPECT_EQ(Parts(2, 308).ToDouble(), kInf);
    EXPECT_EQ(Parts(-1, 400).ToDouble(), -kInf);
    EXPECT_EQ(Parts(1, -400).ToDouble(), 0.0);
    EXPECT_EQ(Parts(4.9406564584124654, -324).ToDouble(), 5e-324);
    EXPECT_TRUE(std::isnan(BigAmount::NaN().ToDouble()));

    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-300, 300);
    for (int i = 0; i < 100000; ++i) {
        const double x = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
        const BigAmount a(x);
        ASSERT_TRUE(IsNormalised(a)) << x;
        ASSERT_LE(Ulps(a.ToDouble(), x), 2) << x;
    }
}

// Arithmetic against long double on amounts that doubles can hold.
TEST(BigAmount, ArithmeticMatchesLongDoubles) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_int_distribution<int> nearby(-3, 3);
    for (int i = 0; i < 200000; ++i) {
        const double am = mantissa(random) * (random() % 2 ? 1 : -1);
        const int ae = exponent(random);
        const double bm = mantissa(random) * (random() % 2 ? 1 : -1);
        // Half the pairs close together, where cancellation happens.
        const int be = i % 2 ? ae + nearby(random) : exponent(random);
        const BigAmount a = Parts(am, ae), b = Parts(bm, be);
        const long double x = static_cast<long double>(a.ToDouble());
        const long double y = static_cast<long double>(b.ToDouble());
        const struct {
            const char* name;
            BigAmount got;
            long double want;
        } results[] = {
            {"+", a + b, x + y}, {"-", a - b, x - y}, {"*", a * b, x * y}, {"/", a / b, x / y}};
        for (const auto& r : results) {
            ASSERT_TRUE(IsNormalised(r.got)) << am << "e" << ae << r.name << bm << "e" << be;
            const long double error =
                std::fabs(static_cast<long double>(r.got.ToDouble()) - r.want);
            // Cancellation in + and − loses digits of the inputs, not of the operation.
            const long double scale = r.name[0] == '+' || r.name[0] == '-'
                                          ? std::max(std::fabs(x), std::fabs(y))
                                          : std::fabs(r.want);
            ASSERT_LE(error, scale * 1e-15L) << am << "e" << ae << r.name << bm << "e" << be;
        }
    }
}

TEST(BigAmount, ArithmeticCases) {
    struct Case {
        const char* what;
        BigAmount got;
        BigAmount want;
    };
    const Case cases[] = {
        {"carry into the next exponent", BigAmount(9.0) + BigAmount(1.0), Parts(1, 1)},
        {"sum of equal exponents", Parts(1.5, 25) + Parts(1.5, 25), Parts(3, 25)},
        {"far smaller addend", Parts(1, 20) + BigAmount(1.0), Parts(1, 20)},
        {"far smaller addend, other order", BigAmount(1.0) + Parts(1, 20), Parts(1, 20)},
        {"exact cancellation", BigAmount(5.0) - BigAmount(5.0), BigAmount::Zero()},
        {"partial cancellation", Parts(1.5, 3) - Parts(1.25, 3), Parts(2.5, 2)},
        {"plus zero", BigAmount::Zero() + Parts(5, -30), Parts(5, -30)},
        {"zero plus", Parts(5, -30) + BigAmount::Zero(), Parts(5, -30)},
        {"zero minus", BigAmount::Zero() - Parts(5, 30), Parts(-5, 30)},
        {"product carry", BigAmount(2.0) * BigAmount(5.0), Parts(1, 1)},
        {"product of big amounts", Parts(1.5, 25) * Parts(2, 30), Parts(3, 55)},
        {"negative product", BigAmount(-2.0) * BigAmount(3.0), BigAmount(-6.0)},
        {"product past the largest exponent", Parts(5, kMax - 1) * Parts(5, 1),
         BigAmount::Infinity()},
        {"product of huge exponents", Parts(1, kMax / 2 + 1) * Parts(-1, kMax / 2 + 1),
         -BigAmount::Infinity()},
        {"product below the smallest exponent", Parts(1, kMin) * Parts(1, -1), BigAmount::Zero()},
        {"product of tiny exponents", Parts(1, kMin / 2 - 1) * Parts(1, kMin / 2 - 1),
         BigAmount::Zero()},
        {"product of tinier exponents", Parts(1, kMin) * Parts(1, kMin), BigAmount::Zero()},
        {"times zero", Parts(5, 300) * BigAmount::Zero(), BigAmount::Zero()},
        {"quotient borrow", BigAmount(6.0) / BigAmount(2.0), BigAmount(3.0)},
        {"quotient below one", BigAmount(1.0) / BigAmount(4.0), Parts(2.5, -1)},
        {"quotient of big amounts", Parts(3, 55) / Parts(2, 30), Parts(1.5, 25)},
        {"quotient past the largest exponent", Parts(5, kMax) / Parts(1, -5),
         BigAmount::Infinity()},
        {"quotient below the smallest exponent", Parts(1, kMin) / Parts(5, 0), BigAmount::Zero()},
        {"by zero", BigAmount(1.0) / BigAmount::Zero(), BigAmount::Infinity()},
        {"negative by zero", BigAmount(-1.0) / BigAmount::Zero(), -BigAmount::Infinity()},
        {"zero by", BigAmount::Zero() / BigAmount(5.0), BigAmount::Zero()},
        {"by infinity", BigAmount(5.0) / BigAmount::Infinity(), BigAmount::Zero()},
        {"infinity plus", BigAmount::Infinity() + Parts(5, 30), BigAmount::Infinity()},
        {"plus infinity", Parts(5, 30) + BigAmount::Infinity(), BigAmount::Infinity()},
        {"minus infinity", Parts(5, 30) - BigAmount::Infinity(), -BigAmount::Infinity()},
        {"float factor", BigAmount(30.0) * 1.5f, BigAmount(45.0)},
        {"float factor first", 0.5f * Parts(3, 40), Parts(1.5, 40)},
        {"tiny float factor", Parts(2, 10) * 1e-30f, Parts(2 * 1e-30f * 1e30, -20)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsNormalised(c.got)) << c.what;
        EXPECT_EQ(c.got.Exponent(), c.want.Exponent()) << c.what;
        if (c.want.IsFinite())
            EXPECT_NEAR(c.got.Mantissa(), c.want.Mantissa(), 4e-15) << c.what;
        else
            EXPECT_EQ(c.got.Mantissa(), c.want.Mantissa()) << c.what;
    }
    const BigAmount nans[] = {
        BigAmount::Infinity() - BigAmount::Infinity(),
        BigAmount::NaN() + BigAmount(5.0),
        BigAmount(5.0) + BigAmount::NaN(),
        BigAmount::NaN() + Parts(5, 30),
        Parts(5, 30) - BigAmount::NaN(),
        BigAmount::Zero() / BigAmount::Zero(),
        BigAmount::Infinity() * BigAmount::Zero(),
        BigAmount::Infinity() / BigAmount::Infinity(),
        BigAmount::NaN() * 2.0f,
    };
    for (const BigAmount& n : nans) {
        EXPECT_TRUE(n.IsNaN());
        EXPECT_TRUE(IsNormalised(n));
    }
    // One unit below one survives a gap of 17 decimal places.
    EXPECT_LT(BigAmount(1.0) - Parts(9.99, -17), BigAmount(1.0));
    EXPECT_EQ(BigAmount(1.0) - Parts(9.99, -18), BigAmount(1.0));
}

TEST(BigAmount, IntegerPowers) {
    struct Case {
        BigAmount base;
        std::int64_t power;
        double mantissa;
        std::int64_t exponent;
    };
    const Case cases[] = {
        {BigAmount(2.0), 10, 1.024, 3},
        {BigAmount(10.0), -3, 1, -3},
        {Parts(1.5, 10), 3, 3.375, 30},
        {BigAmount(-2.0), 3, -8, 0},
        {BigAmount(-2.0), 4, 1.6, 1},
        {BigAmount(2.0), 1000, 1.0715086071862673, 301},
        {BigAmount(3.0), -500, 2.750252956203138, -239},
        {BigAmount(1.5), 777, 6.651326795277456, 136},
        // Past what one double power holds: squares of amounts.
        {BigAmount(2.0), 100000, 9.9900209301438451, 30102},
        {BigAmount(-2.0), 100001, -1.9980041860287690, 30103},
        {BigAmount(10.0), -400, 1, -400},
        {BigAmount(7.0), 0, 1, 0},
        {BigAmount::Zero(), 0, 1, 0},
        {BigAmount::NaN(), 0, 1, 0},
    };
    for (const Case& c : cases) {
        const BigAmount got = BigAmount::Pow(c.base, c.power);
        EXPECT_TRUE(IsNormalised(got)) << c.base.ToString() << "^" << c.power;
        EXPECT_EQ(got.Exponent(), c.exponent) << c.base.ToString() << "^" << c.power;
        // A power magnifies the base's own rounding by the power: allow that, and no more.
        const double allowed =
            2.3e-16 * static_cast<double>(std::max<std::int64_t>(std::abs(c.power), 4));
        EXPECT_NEAR(got.Mantissa(), c.mantissa, std::fabs(c.mantissa) * allowed)
            << c.base.ToString() << "^" << c.power;
    }
    EXPECT_EQ(BigAmount::Pow(BigAmount::Zero(), 3), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(BigAmount::Zero(), -1), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(-BigAmount::Infinity(), 3), -BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(-BigAmount::Infinity(), 2), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(BigAmount::Infinity(), -2), BigAmount::Zero());
    EXPECT_TRUE(BigAmount::Pow(BigAmount::NaN(), 2).IsNaN());
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), 10), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(-1, kMax / 4), 11), -BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), -10), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), 1000), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(1, -kMax / 4), 1000), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(Parts(1, -kMax / 4), -1000), BigAmount::Infinity());
    // 10^(2^63 − 1) is the largest power of ten; 2^(2^63) is still far inside the range.
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), kMax), Parts(1, kMax));
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), -kMax), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), std::numeric_limits<std::int64_t>::min()),
              BigAmount::Zero());
    const BigAmount huge = BigAmount::Pow(BigAmount(2.0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(huge.Exponent(), -2776511644261678567);
}

// Against long double powers: within the rounding a power of n magnifies, (n + a few) units.
TEST(BigAmount, IntegerPowersMatchLongDoubles) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> power(-300, 300);
    std::uniform_int_distribution<int> exponent(-50, 50);
    for (int i = 0; i < 200000; ++i) {
        const double m = mantissa(random) * (i % 3 == 0 ? -1 : 1);
        const int e = exponent(random);
        // Mostly the whole range, some past it where the long double path takes over.
        const int n = i % 10 == 0 ? power(random) * 13 : power(random);
        const BigAmount got = BigAmount::Pow(Parts(m, e), n);
        ASSERT_TRUE(IsNormalised(got)) << m << "^" << n;
        const long double exact = std::pow(static_cast<long double>(std::fabs(m)), n);
        const long double shift = std::floor(std::log10(exact));
        long double want = exact / std::pow(10.0L, shift);
        if (m < 0 && n % 2 != 0)
            want = -want;
        ASSERT_EQ(got.Exponent(), static_cast<std::int64_t>(e) * n + static_cast<int>(shift))
            << m << "^" << n;
        const long double allowed = (std::abs(n) + 12) * 1.2e-16L * std::fabs(want);
        ASSERT_LE(std::fabs(static_cast<long double>(got.Mantissa()) - want), allowed)
            << m << "^" << n;
    }
}

TEST(BigAmount, OrdersAllKindsOfAmounts) {
    // Ascending.
    const BigAmount ordered[] = {
        -BigAmount::Infinity(), Parts(-9.99, kMax), Parts(-1, 30),   Parts(-9, 1),
        BigAmount(-5.0),        Parts(-1, -30),     Parts(-1, kMin), BigAmount::Zero(),
        Parts(1, kMin),         Parts(9.99, -30),   Parts(1, -5),    BigAmount(5.0),
        BigAmount(5.5),         Parts(1, 1),        Parts(1, 30),    Parts(9.99, kMax),
        BigAmount::Infinity(),
    };
    const std::size_t n = std::size(ordered);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const BigAmount a = ordered[i], b = ordered[j];
            SCOPED_TRACE(a.ToString() + " vs " + b.ToString());
            EXPECT_EQ(a < b, i < j);
            EXPECT_EQ(a > b, i > j);
            EXPECT_EQ(a <= b, i <= j);
            EXPECT_EQ(a >= b, i >= j);
            EXPECT_EQ(a == b, i == j);
            EXPECT_EQ(a != b, i != j);
        }
    }
    EXPECT_EQ(-BigAmount::Zero(), BigAmount::Zero());
    EXPECT_FALSE(-BigAmount::Zero() < BigAmount::Zero());
    for (const BigAmount& a : ordered) {
        const BigAmount nan = BigAmount::NaN();
        EXPECT_FALSE(nan < a || a < nan || nan > a || a > nan || nan <= a || a <= nan || nan >= a ||
                     a >= nan || nan == a || a == nan);
    }
    EXPECT_NE(BigAmount::NaN(), BigAmount::NaN());
}

TEST(BigAmount, WritesStoredText) {
    struct Case {
        BigAmount amount;
        const char* text;
    };
    const Case cases[] = {
        {BigAmount(250.0), "250"},
        {BigAmount(30.0), "30"},
        {BigAmount::Zero(), "0"},
        {-BigAmount::Zero(), "0"},
        {Parts(1.5, 25), "1.5E+25"},
        {Parts(1.5, -9), "1.5E-9"},
        {Parts(-1.5, -9), "-1.5E-9"},
        {BigAmount(-250.0), "-250"},
        {BigAmount(123.45), "123.45"},
        {BigAmount(0.5), "0.5"},
        {BigAmount(0.0015), "0.0015"},
        {BigAmount(0.0001), "0.0001"},
        {Parts(1, -5), "1E-05"},
        {Parts(1.5, -6), "1.5E-06"},
        {Parts(1.5, -7), "1.5E-7"},
        {Parts(1, 14), "100000000000000"},
        {Parts(1, 15), "1E+15"},
        {Parts(1.5, 16), "1.5E+16"},
        {Parts(1.2345678901234567, 16), "12345678901234567"},
        {Parts(1.2345678901234567, 17), "1.2345678901234567E+17"},
        {Parts(1, 20), "1E+20"},
        {Parts(1, 21), "1E+21"},
        {Parts(5, 1000), "5E+1000"},
        {Parts(-9.2, kMax), "-9.2E+9223372036854775807"},
        {Parts(1, kMin), "1E-9223372036854775806"},
        {Parts(1.7976931348623157, 308), "1.7976931348623157E+308"},
        {BigAmount::NaN(), "NaN"},
        {BigAmount::Infinity(), "Infinity"},
        {-BigAmount::Infinity(), "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.amount.ToString(), c.text);
}

// The mantissa's digits are the shortest that read back as it, as the library's shortest
// double formatting gives them.
TEST(BigAmount, WritesTheShortestDigits) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::vector<double> mantissas = {1.0,
                                     2.0,
                                     4.0,
                                     8.0,
                                     9.999999999999998,
                                     1.0000000000000002,
                                     7.0000000000000009,
                                     2.9999999999999996,
                                     1.1,
                                     0.1 * 3 * 10};
    for (int i = 0; i < 300000; ++i)
        mantissas.push_back(mantissa(random));
    // Short ones: up to 15 digits, then the next double up and down.
    for (int i = 0; i < 100000; ++i) {
        const double m = std::round(mantissa(random) * 1e6) / 1e6;
        mantissas.insert(mantissas.end(), {m, std::nextafter(m, 0.0), std::nextafter(m, 10.0)});
    }
    for (double m : mantissas) {
        if (m < 1.0 || m >= 10.0)
            continue;
        char expected[32];
        const auto end = std::to_chars(expected, expected + sizeof expected, m).ptr;
        ASSERT_EQ(Parts(m, 30).ToString(), std::string(expected, end) + "E+30");
    }
}

TEST(BigAmount, ReadsStoredText) {
    struct Case {
        const char* text;
        BigAmount amount;
    };
    const Case cases[] = {
        {"30", Parts(3, 1)},
        {"250", Parts(2.5, 2)},
        {"-250", Parts(-2.5, 2)},
        {"0", BigAmount::Zero()},
        {"-0", BigAmount::Zero()},
        {"0.000", BigAmount::Zero()},
        {"0E+7", BigAmount::Zero()},
        {"0e99", BigAmount::Zero()},
        {"0001.5", Parts(1.5, 0)},
        {"123.45", Parts(1.2345, 2)},
        {"0.0015", Parts(1.5, -3)},
        {"1E-05", Parts(1, -5)},
        {"1.5E+25", Parts(1.5, 25)},
        {"1.5E25", Parts(1.5, 25)},
        {"1.5E-9", Parts(1.5, -9)},
        {"2.5e30", Parts(2.5, 30)},
        {"1.5e+25", Parts(1.5, 25)},
        {"12.5e3", Parts(1.25, 4)},
        {"-0.5e-3", Parts(-5, -4)},
        {"100000000000000", Parts(1, 14)},
        {"12345678901234567", Parts(1.2345678901234567, 16)},
        // Beyond the range of doubles, in both the upper-case and the split form.
        {"1E+400", Parts(1, 400)},
        {"4.2E-5000", Parts(4.2, -5000)},
        {"1e9223372036854775807", Parts(1, kMax)},
        {"1E-9223372036854775806", Parts(1, kMin)},
        {"10e9223372036854775807", BigAmount::Infinity()},
        {"-10e9223372036854775807", -BigAmount::Infinity()},
        {"0.1e-9223372036854775806", BigAmount::Zero()},
        {"1E+99999999999999999999", BigAmount::Infinity()},
        {"-1E+99999999999999999999", -BigAmount::Infinity()},
        {"1E-99999999999999999999", BigAmount::Zero()},
        // 2^63 wraps to -2^63 while it is read, which has no negation.
        {"1E-9223372036854775808", BigAmount::Zero()},
        {"1E+9223372036854775808", BigAmount::Infinity()},
        // Rounds up to the next power of ten.
        {"9.99999999999999999999", Parts(1, 1)},
        {"0.1000000000000000000000000000000000000000000000000000000000000000000000000001",
         Parts(1, -1)},
        {"Infinity", BigAmount::Infinity()},
        {"-Infinity", -BigAmount::Infinity()},
    };
    for (const Case& c : cases) {
        const BigAmount got = BigAmount::FromText(c.text);
        EXPECT_EQ(got.Mantissa(), c.amount.Mantissa()) << c.text;
        EXPECT_EQ(got.Exponent(), c.amount.Exponent()) << c.text;
        EXPECT_TRUE(IsNormalised(got)) << c.text;
    }
    EXPECT_TRUE(BigAmount::FromText("NaN").IsNaN());
}

// Mantissas of 16 to 20 digits, many of them a hair from halfway between two doubles, read as
// the library's correctly rounding reader reads them.
TEST(BigAmount, ReadsLongMantissasCorrectlyRounded) {
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> digits(16, 20);
    for (int i = 0; i < 200000; ++i) {
        const double m = mantissa(random);
        long double target = m;
        if (i % 2 == 0)  // halfway to the next double, exactly, in long double
            target = (static_cast<long double>(m) + std::nextafter(m, 10.0)) / 2;
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, target,
                                       std::chars_format::scientific, digits(random) - 1)
                             .ptr;
        const std::string_view written(text, static_cast<std::size_t>(end - text));
        const std::string_view digitsOnly = written.substr(0, written.find('e'));
        double expected;
        std::from_chars(digitsOnly.data(), digitsOnly.data() + digitsOnly.size(), expected);
        if (expected >= 10.0)
            continue;
        const BigAmount got = BigAmount::FromText(digitsOnly);
        ASSERT_EQ(got.Mantissa(), expected) << digitsOnly;
        ASSERT_EQ(got.Exponent(), 0) << digitsOnly;
    }
}

TEST(BigAmount, RefusesTextThatIsNotWhollyANumber) {
    const std::string texts[] = {
        "",
        " 30",
        "30 ",
        "30x",
        "abc",
        "1.5E+25x",
        "1,000",
        "0x1A",
        ".5",
        "5.",
        "-",
        "+5",
        "--5",
        "1..5",
        "1.2.3",
        "1E",
        "1E+",
        "1E5.5",
        "1.5E+25E3",
        "1e",
        "e5",
        "1e+",
        "1e-",
        "1e+-5",
        "1e5e5",
        "1e5.5",
        "1E25e3",
        "1e99999999999999999999",
        "inf",
        "infinity",
        "nan",
        "-NaN",
        "NaN5",
        "Infinityx",
        "+Infinity",
        std::string("30\0", 3),
        "\xd9\xa1\xd9\xa2",  // digits of another script
    };
    for (const std::string& text : texts) {
        try {
            BigAmount::FromText(text);
            ADD_FAILURE() << "read '" << text << "'";
        } catch (const std::invalid_argument& e) {
            // what() ends at the NUL of the text that has one.
            EXPECT_STREQ(e.what(), ("Invalid argument: " + text).c_str());
        }
    }
}

// Every amount written reads back as the same amount, across the whole exponent range.
TEST(BigAmount, StoredTextRoundTripsAMillionAmounts) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::int64_t> anyExponent(kMin, kMax);
    std::uniform_int_distribution<std::int64_t> plainExponent(-30, 30);
    std::uniform_int_distribution<std::int64_t> doubleExponent(-330, 330);
    std::uniform_int_distribution<int> digitCount(1, 15);
    std::uniform_real_distribution<double> anyMantissa(1.0, 10.0);
    for (int i = 0; i < 1000000; ++i) {
        std::int64_t exponent;
        switch (i % 4) {
            case 0:
                exponent = plainExponent(random);
                break;
            case 1:
                exponent = doubleExponent(random);
                break;
            default:
                exponent = anyExponent(random);
                break;
        }
        double mantissa;
        if (i % 2 == 0) {
            // Up to 15 significant digits.
            const int digits = digitCount(random);
            std::uint64_t value = random() % 9 + 1;
            for (int d = 1; d < digits; ++d)
                value = value * 10 + random() % 10;
            mantissa = static_cast<double>(value) / std::pow(10.0, digits - 1);
        } else {
            mantissa = anyMantissa(random);
        }
        if (random() % 2)
            mantissa = -mantissa;
        const BigAmount amount = Parts(mantissa, exponent);
        const std::string text = amount.ToString();
        const BigAmount back = BigAmount::FromText(text);
        ASSERT_EQ(back.Mantissa(), amount.Mantissa()) << text;
        ASSERT_EQ(back.Exponent(), amount.Exponent()) << text;
    }
}

// Saved texts may be NaN or infinite; amounts written in content may not. Long texts are cut.
TEST(BigAmountContentText, OnlyFiniteAmountsAndLongTextsAreCutInTheMessage) {
    EXPECT_EQ(BigAmount::FromContentText("250"), BigAmount::FromText("250"));
    EXPECT_EQ(BigAmount::FromContentText("1.5e30"), BigAmount::FromText("1.5e30"));
    for (const char* text : {"NaN", "Infinity", "-Infinity", "1E+9223372036854775808"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(BigAmount::FromText(text)) << "a legitimate saved text";
        EXPECT_THROW(BigAmount::FromContentText(text), std::invalid_argument);
    }
    try {
        BigAmount::FromContentText(std::string(1000, '7') + "x");
        ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid argument: " + std::string(57, '7') + "... (1001 characters)");
    }
}

}  // namespace
}  // namespace game
