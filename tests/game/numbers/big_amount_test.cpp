/*
 * Tests decimal amounts kept as a mantissa and a 64-bit exponent: normalising, conversion,
 * arithmetic, powers, ordering, and writing and reading text. Fixed cases pin the edges of the
 * range, while seeded random loops compare results with independent references: long double
 * arithmetic, the standard library's number conversions, and a local text writer in the namespace
 * previous. That writer finds the shortest digits of the mantissa and then lays them out by
 * exponent. Many tests also check the normal form, so a result with the right value in the wrong
 * form still fails.
 */
#include "game/numbers/big_amount.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"

namespace game {
namespace {

constexpr std::int64_t kMax = BigAmount::kMaxExponent;
// This is -9223372036854775806, two above the smallest 64-bit integer. The smallest integer itself
// is the exponent of zero, so no other finite amount may carry it.
constexpr std::int64_t kMin = BigAmount::kMinExponent;
const double kInf = std::numeric_limits<double>::infinity();

BigAmount Parts(double m, std::int64_t e) {
    return BigAmount::FromParts(m, e);
}

// States the one allowed form of each amount. Zero and the non-finite amounts are tested first
// because their mantissas fail the range check and their exponents are fixed markers. Finite
// amounts need no upper check on the exponent, since kMax is the largest 64-bit integer.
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
    // For doubles of the same sign the bit patterns, read as integers, run in the order of the
    // magnitudes, and neighbouring doubles differ by one. With different signs the difference
    // would mean nothing and could overflow.
    return std::abs(std::bit_cast<std::int64_t>(a) - std::bit_cast<std::int64_t>(b));
}

// Checked while compiling, so a change that breaks this stops the build instead of failing a test.
static_assert(engine::ReadFromText<BigAmount>, "content fields can hold amounts");

// The stored text as it was written before the digits were stored by the word, kept as the
// reference the writer must match byte for byte: saves hold these texts.
namespace previous {

// "00" to "99", for writing two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the `n` digits of `value` (which has exactly n) at out[0..n).
void WriteDigits(std::uint64_t value, int n, char* out) {
    // Two halves of up to 8 and 9 digits, worked out side by side in 32-bit arithmetic.
    auto pairs = [](std::uint32_t v, char* end, int digits) {
        // Fills the digits from the end backwards, two at a time. For 12345 with 5 digits it
        // writes 45, then 23, and the 1 that is left goes in front. The count, not the value, ends
        // the loop, so leading zeros are written too.
        for (; digits >= 2; digits -= 2) {
            const std::uint32_t pair = v % 100;
            v /= 100;
            end -= 2;
            // Each pair takes two characters in the table, so 7 is found at offset 14 as "07".
            std::memcpy(end, kDigitPairs + 2 * pair, 2);
        }
        if (digits == 1)
            end[-1] = static_cast<char>('0' + v);
    };
    // A value of up to 17 digits splits into its low 8 digits and at most 9 high ones, and each
    // part fits in 32 bits. With n = 15, 123456789012345 gives 89012345 for the last 8 places and
    // 1234567 for the first 7.
    if (n > 8) {
        pairs(static_cast<std::uint32_t>(value % 100000000), out + n, 8);
        pairs(static_cast<std::uint32_t>(value / 100000000), out + n - 8, n - 8);
    } else {
        pairs(static_cast<std::uint32_t>(value), out + n, n);
    }
}

// The shortest digits d1 d2 ... dn of a mantissa 1 ≤ m < 10 that read back as m, into `out`;
// returns n. Exact integer arithmetic: m is f × 2^-s with a 53-bit f, so for each length n the
// nearest n-digit decimal is round(f × 10^(n-1) / 2^s), and it reads back as m when it lies
// strictly inside m's rounding interval, (f ± 1/2) × 2^-s. That interval is narrower than the
// steps of 15 digits, so one 15-digit decimal at most lies in it, and when one does, it is the
// shortest with its trailing zeros dropped; else 16 digits, else 17, which always do.
int ShortestDigits(double m, char* out) {
    // The products below need more than 64 bits: a 54-bit number times 10^16 takes about 107 bits,
    // and a 17-digit candidate shifted left by up to 53 about 110.
    __extension__ typedef unsigned __int128 Wide;
    // Entry i is 10^i. The largest index used is n - 1 = 16, for 17 digits.
    static constexpr std::uint64_t kPowers[] = {
        1ULL,
        10ULL,
        100ULL,
        1000ULL,
        10000ULL,
        100000ULL,
        1000000ULL,
        10000000ULL,
        100000000ULL,
        1000000000ULL,
        10000000000ULL,
        100000000000ULL,
        1000000000000ULL,
        10000000000000ULL,
        100000000000000ULL,
        1000000000000000ULL,
        10000000000000000ULL,
    };
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    constexpr std::uint64_t kHidden = std::uint64_t(1) << 52;
    // Puts back the leading 1 that a normal double does not store. The mantissa is at least 1, so
    // it is never a subnormal, where that bit would be 0.
    const std::uint64_t f = (bits & (kHidden - 1)) | kHidden;
    if (f == kHidden) {
        // 1, 2, 4 or 8, whose interval is lopsided; one digit in any case.
        *out = static_cast<char>('0' + static_cast<int>(m));
        return 1;
    }
    // Chosen so that m = f / 2^s. For m = 5 the binary exponent is 2, so s = 50 and f = 5 × 2^50.
    // Over the range 1 to 10, s runs from 52 down to 49.
    const int s = 52 - (static_cast<int>((bits >> 52) & 0x7ff) - 1023);
    // Adding half of 2^s before the shift rounds to the nearest integer, with halves going up. For
    // m = 2.5, two digits give 25 and one digit gives 3.
    auto nearest = [&](int n) {
        const Wide scaled = Wide(f) * kPowers[n - 1];
        return static_cast<std::uint64_t>((scaled + (Wide(1) << (s - 1))) >> s);
    };
    // Both sides of the interval test are multiplied by 2^(s+1) × 10^(n-1), which leaves whole
    // numbers and no division, so the comparison is exact. The strict signs leave out a candidate
    // on the border, where reading back would depend on how ties are rounded.
    auto readsBack = [&](int n, std::uint64_t c) {
        const Wide at = Wide(c) << (s + 1);
        return at > Wide(2 * f - 1) * kPowers[n - 1] && at < Wide(2 * f + 1) * kPowers[n - 1];
    };
    int n = 15;
    std::uint64_t c = nearest(15);
    if (readsBack(15, c)) {
        // Up to 14 trailing zeros, dropped in steps of 8, 4, 2 and 1.
        for (int step : {8, 4, 2, 1}) {
            // One try per step is enough, because fewer zeros than the step remain after it,
            // whether it was taken or not. For 2.5 the candidate is 25 followed by 13 zeros; steps
            // 8, 4 and 1 apply, step 2 does not, and n falls from 15 to 2.
            if (c % kPowers[step] == 0) {
                c /= kPowers[step];
                n -= step;
            }
        }
    } else {
        // No zeros are dropped on this path. A 16-digit candidate ending in 0 would equal a
        // 15-digit decimal inside the interval, and that length has just been ruled out; the same
        // holds for 17 digits after 16.
        n = 16;
        c = nearest(16);
        if (!readsBack(16, c)) {
            n = 17;
            c = nearest(17);
        }
    }
    WriteDigits(c, n, out);
    return n;
}

std::string PreviousText(BigAmount amount) {
    constexpr std::size_t kMaxTextLength = BigAmount::kMaxTextLength;
    std::array<char, kMaxTextLength> out;
    const double _mantissa = amount.Mantissa();
    const std::int64_t _exponent = amount.Exponent();
    char* p = out.data();
    auto put = [&p](std::string_view s) {
        for (char c : s)
            *p++ = c;
    };
    // NaN has to be asked for by name, as it compares false with everything and would slip through
    // the tests below. Exponents under the smallest regular one, kMin, are written as zero along
    // with a zero mantissa.
    if (std::isnan(_mantissa)) {
        put("NaN");
    } else if (std::isinf(_mantissa)) {
        put(_mantissa > 0 ? "Infinity" : "-Infinity");
    } else if (_mantissa == 0.0 || _exponent <= std::numeric_limits<std::int64_t>::min() + 1) {
        put("0");
    } else {
        // ShortestDigits writes at most 17 digits and no terminator. It expects a positive value
        // from 1 up to 10, so the sign is taken off here and written separately.
        char digits[17];
        const int count = ShortestDigits(std::fabs(_mantissa), digits);
        if (_mantissa < 0)
            *p++ = '-';
        auto putDigits = [&](int from, int to) {
            for (int i = from; i < to; ++i)
                *p++ = digits[i];
        };
        auto putMantissa = [&] {
            *p++ = digits[0];
            if (count > 1) {
                *p++ = '.';
                putDigits(1, count);
            }
        };
        // The two branches write exponents differently: inside this range one takes two places, as
        // in 1.5E-06, while outside it has no padding, as in 1.5E-7.
        if (_exponent >= -6 && _exponent <= 20) {
            // The general numeric form of the double: plain digits unless the point would
            // stand past the significant digits shown (at least 15) or more than 3 zeros
            // would follow it.
            const int point = static_cast<int>(_exponent) + 1;
            // Here point is the number of digits before the decimal point. 10^14 has point 15 and
            // stays plain, while 10^15 has 16 and becomes 1E+15. At the small end 0.0001 has point
            // -3 and stays plain, and 0.00001 has -4 and becomes 1E-05.
            if (point > std::max(count, 15) || point < -3) {
                putMantissa();
                *p++ = 'E';
                *p++ = _exponent < 0 ? '-' : '+';
                // In this branch the exponent is at most 20 in size, so two digits hold it and 5
                // is written as 05.
                const int e = static_cast<int>(std::abs(_exponent));
                *p++ = static_cast<char>('0' + e / 10);
                *p++ = static_cast<char>('0' + e % 10);
            } else if (point <= 0) {
                // The point stands before the digits, with -point zeros between. 0.0015 has
                // exponent -3 and so point -2, which gives "0.", then "00", then "15".
                put("0.");
                for (int i = point; i < 0; ++i)
                    *p++ = '0';
                putDigits(0, count);
            } else if (point >= count) {
                // A whole number: 250 has the digits 25 and point 3, so one zero fills the gap.
                putDigits(0, count);
                for (int i = count; i < point; ++i)
                    *p++ = '0';
            } else {
                // The point falls inside the digits: 123.45 has the digits 12345 and point 3.
                putDigits(0, point);
                *p++ = '.';
                putDigits(point, count);
            }
        } else {
            putMantissa();
            *p++ = 'E';
            // to_chars writes a minus sign itself but never a plus, so the plus is added here for
            // exponents from 0 up.
            if (_exponent >= 0)
                *p++ = '+';
            p = std::to_chars(p, out.data() + kMaxTextLength - 1, _exponent).ptr;
        }
    }
    return std::string(out.data(), p);
}

}  // namespace previous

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
    // The inputs may be out of form in the mantissa while already carrying an exponent: 25 with
    // 1000 becomes 2.5 with 1001. Rescaling may round, so the mantissa is compared to within a few
    // units in the last place, but the exponent exactly.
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
    // 0.5 × 10^kMin would normalise to 5 × 10^(kMin - 1), one exponent too low. The next line
    // starts with an exponent that is already too low.
    EXPECT_TRUE(Parts(0.5, kMin).IsZero());
    EXPECT_TRUE(Parts(5, kMin - 1).IsZero());
}

// An amount can lie outside the range of doubles and still be finite. Converting it then gives
// infinity, as for 2 × 10^308, or zero, as for 10^-400, while the smallest subnormal double
// survives.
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
        // Powers between 10^-300 and 10^300 stay clear of overflow and of subnormals, where
        // precision drops. Splitting a double and joining it again may each round, hence the two
        // units allowed below.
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
        // The reference starts from the amounts as they are stored, not from the drawn numbers, so
        // rounding while the inputs were built is not counted against the operation.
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
            // 1e-15 is about four and a half double epsilons. For 5.002 - 5.001 the error is
            // measured against 5.002, not against the small difference.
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
    // The huge exponents test sums that leave the 64-bit range. kMax / 2 + 1 is 2^62, so two of
    // them make 2^63, one more than fits. kMin / 2 - 1 is -2^62, and two of them make -2^63, which
    // does fit but lies below kMin, so the product must be zero. A quotient can also fall out of
    // range through its mantissa: 1 / 5 borrows one from kMin.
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
        // The difference of two infinities is NaN, which would fail any tolerance, so infinite
        // results are compared for equality instead.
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
    // Kept apart from the cases above because NaN is unequal even to itself; its form must still
    // hold, with the exponent kMax.
    for (const BigAmount& n : nans) {
        EXPECT_TRUE(n.IsNaN());
        EXPECT_TRUE(IsNormalised(n));
    }
    // One unit below one survives a gap of 17 decimal places.
    EXPECT_LT(BigAmount(1.0) - Parts(9.99, -17), BigAmount(1.0));
    // The nearest amount below one is 9.999999999999998E-1, about 1.8e-16 lower. 9.99e-18 is far
    // less than half of that step, so the difference rounds back to one.
    EXPECT_EQ(BigAmount(1.0) - Parts(9.99, -18), BigAmount(1.0));
}

TEST(BigAmount, IntegerPowers) {
    struct Case {
        BigAmount base;
        std::int64_t power;
        double mantissa;
        std::int64_t exponent;
    };
    // The power 0 gives 1 for each base tried, zero and NaN included, as the standard pow does.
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
        // The allowance grows with the power: for 2^100000 it is about 2.3e-11 of the mantissa.
        // Powers below 4 in size get the allowance of 4, so a power of 0 or 1 is not held to no
        // error at all.
        EXPECT_NEAR(got.Mantissa(), c.mantissa, std::fabs(c.mantissa) * allowed)
            << c.base.ToString() << "^" << c.power;
    }
    // Zero to a negative power is infinity, and infinity to a negative power is zero. An odd power
    // keeps the minus sign of the base and an even one drops it.
    EXPECT_EQ(BigAmount::Pow(BigAmount::Zero(), 3), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(BigAmount::Zero(), -1), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(-BigAmount::Infinity(), 3), -BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(-BigAmount::Infinity(), 2), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(BigAmount::Infinity(), -2), BigAmount::Zero());
    EXPECT_TRUE(BigAmount::Pow(BigAmount::NaN(), 2).IsNaN());
    // The exponent of the result is exponent times power, here about 2.5 × kMax, which does not
    // fit in 64 bits. It must end as infinity or zero by its direction, not wrap round, and with
    // the odd power 11 the minus sign stays.
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), 10), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(-1, kMax / 4), 11), -BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), -10), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(Parts(1, kMax / 4), 1000), BigAmount::Infinity());
    EXPECT_EQ(BigAmount::Pow(Parts(1, -kMax / 4), 1000), BigAmount::Zero());
    EXPECT_EQ(BigAmount::Pow(Parts(1, -kMax / 4), -1000), BigAmount::Infinity());
    // 10^(2^63 − 1) is the largest power of ten; 2^(2^63) is still far inside the range.
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), kMax), Parts(1, kMax));
    // -kMax is one below kMin, so this result is already too small and becomes zero, although the
    // positive power just above is still finite.
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), -kMax), BigAmount::Zero());
    // The smallest 64-bit integer has no positive counterpart, so Pow cannot simply negate this
    // power.
    EXPECT_EQ(BigAmount::Pow(BigAmount(10.0), std::numeric_limits<std::int64_t>::min()),
              BigAmount::Zero());
    // By the allowance used above, a power of this size would give a tolerance of some 2,100 times
    // the mantissa, so only the exponent is compared.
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
        // Only the mantissa is raised here; the power of ten is added later as e × n, because a
        // product such as 50 × 3900 is far past the exponents a long double can hold. The sign is
        // left out as well and put back below.
        const long double exact = std::pow(static_cast<long double>(std::fabs(m)), n);
        // The decimal exponent of the power: for 2^10 = 1024 it is 3, which leaves 1.024 as the
        // wanted mantissa.
        const long double shift = std::floor(std::log10(exact));
        long double want = exact / std::pow(10.0L, shift);
        // Compared with 0 and not with 1, since n % 2 is -1 for a negative odd n.
        if (m < 0 && n % 2 != 0)
            want = -want;
        // (2 × 10^5)^10 has the exponent 5 × 10 + 3 = 53, the 3 coming from 2^10. The exponent has
        // to match exactly; only the mantissa has a tolerance.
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
    // The list has no equal entries, so comparing two positions gives the expected answer of each
    // operator, also for an amount against itself. Among negative amounts the larger exponent
    // comes first: -1 × 10^30 stands before -9 × 10^1.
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
    // Each ordered or equal comparison with NaN must be false on either side, and only "not equal"
    // is true.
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
    // The form depends on the number of digits as well as on the exponent. At exponent 16, 1.5 is
    // written as 1.5E+16, but a mantissa of 17 digits reaches the decimal point and is written out
    // in full.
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
        // Six decimals give at most 7 significant digits, while the doubles on either side usually
        // need 16 or 17, so both the short and the long paths are met.
        const double m = std::round(mantissa(random) * 1e6) / 1e6;
        mantissas.insert(mantissas.end(), {m, std::nextafter(m, 0.0), std::nextafter(m, 10.0)});
    }
    for (double m : mantissas) {
        // Rounding can produce 10, and the neighbour below 1 is less than 1. Both would be
        // normalised to another exponent, and the text would no longer end in E+30.
        if (m < 1.0 || m >= 10.0)
            continue;
        char expected[32];
        const auto end = std::to_chars(expected, expected + sizeof expected, m).ptr;
        // Exponent 30 lies outside the plain forms, so the text is the mantissa's digits followed
        // by E+30. In this range the library writes its shortest digits without an exponent, and
        // the two can be compared directly.
        ASSERT_EQ(Parts(m, 30).ToString(), std::string(expected, end) + "E+30");
    }
}

// Every form and length of the text, from each family of mantissas that takes its own way
// through the digits (any 53 bits, few decimal digits and their neighbours, few binary
// digits), at every exponent near the plain forms and at any other.
TEST(BigAmount, WritesTheSameTextAsThePreviousWriter) {
    std::mt19937_64 random(20260315);
    std::uniform_real_distribution<double> anyMantissa(1.0, 10.0);
    auto mantissa = [&](int family) {
        switch (family) {
            case 0:
                return anyMantissa(random);
            case 1:
            case 2: {
                // Up to 15 significant digits, or the double next to such a one.
                const int digits = 1 + static_cast<int>(random() % 15);
                // The first digit is never 0, so the value has exactly the drawn number of digits.
                // With three digits, 250 is divided by 100 and gives 2.5. At most 15 digits stay
                // below 2^53, so the conversion to double is exact.
                std::uint64_t value = random() % 9 + 1;
                for (int d = 1; d < digits; ++d)
                    value = value * 10 + random() % 10;
                const double m = static_cast<double>(value) / std::pow(10.0, digits - 1);
                if (family == 1)
                    return m;
                return std::nextafter(m, random() % 2 ? 0.0 : 10.0);
            }
            default: {
                // Few binary digits: an odd number over a power of two.
                const int bits = 1 + static_cast<int>(random() % 52);
                // The shift leaves a number of at most that many bits, and the lowest bit is set
                // to make it odd. With 3 bits, 5 divided by 4 gives 1.25; the random 0 to 3 in the
                // divisor's power spreads the results up to 16.
                const double m = static_cast<double>(random() >> (64 - bits) | 1) /
                                 std::ldexp(1.0, bits - 1 - static_cast<int>(random() % 4));
                // Values outside 1 to 10 are replaced, as 5 / 0.5 = 10 would be, so the exponent
                // drawn later stays the one under test.
                return m >= 1.0 && m < 10.0 ? m : 1.5;
            }
        }
    };
    std::uniform_int_distribution<std::int64_t> nearPlain(-12, 26), doubleRange(-400, 400),
        anyExponent(kMin, kMax);
    std::vector<BigAmount> amounts = {BigAmount::Zero(),
                                      BigAmount::NaN(),
                                      BigAmount::Infinity(),
                                      -BigAmount::Infinity(),
                                      Parts(9.999999999999998, 20),
                                      Parts(1.0000000000000002, -6)};
    // These exponents include the two ends of the range and the places where the written exponent
    // gains a digit, such as 999 and 1000.
    for (std::int64_t e :
         {kMin, kMin + 1, kMax, kMax - 1, std::int64_t(-1000), std::int64_t(-999),
          std::int64_t(999), std::int64_t(1000), std::int64_t(-100), std::int64_t(100)}) {
        amounts.push_back(Parts(1.0, e));
        amounts.push_back(Parts(-9.999999999999998, e));
    }
    for (int i = 0; i < 400000; ++i) {
        const double m = mantissa(i % 4);
        std::int64_t e;
        // The mantissa family changes on each step and the exponent range on every fourth, so the
        // 16 steps of a cycle pair each family with each exponent choice.
        switch (i / 4 % 4) {
            case 0:
            case 1:
                e = nearPlain(random);
                break;
            case 2:
                e = doubleRange(random);
                break;
            default:
                e = anyExponent(random);
                break;
        }
        amounts.push_back(Parts(random() % 2 ? -m : m, e));
    }
    for (const BigAmount& amount : amounts)
        ASSERT_EQ(amount.ToString(), previous::PreviousText(amount));
}

TEST(BigAmount, ReadsStoredText) {
    struct Case {
        const char* text;
        BigAmount amount;
    };
    // "10e9223372036854775807" has a valid exponent, but normalising the 10 adds one to it and
    // gives infinity. Likewise the 0.1 takes one from the smallest exponent and gives zero.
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
        // Compared without a tolerance: a digit string has one nearest double, and the reader has
        // to find it.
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
        // The precision counts the digits after the point, so one less than the drawn number gives
        // 16 to 20 significant digits.
        const auto end = std::to_chars(text, text + sizeof text, target,
                                       std::chars_format::scientific, digits(random) - 1)
                             .ptr;
        const std::string_view written(text, static_cast<std::size_t>(end - text));
        // Cuts off the exponent part, so both readers get the same plain mantissa such as 1.234.
        const std::string_view digitsOnly = written.substr(0, written.find('e'));
        double expected;
        std::from_chars(digitsOnly.data(), digitsOnly.data() + digitsOnly.size(), expected);
        // A text just under 10 can round up to 10, which an amount holds as 1 with exponent 1, so
        // the checks below would not apply.
        if (expected >= 10.0)
            continue;
        const BigAmount got = BigAmount::FromText(digitsOnly);
        ASSERT_EQ(got.Mantissa(), expected) << digitsOnly;
        ASSERT_EQ(got.Exponent(), 0) << digitsOnly;
    }
}

TEST(BigAmount, RefusesTextThatIsNotWhollyANumber) {
    // A lower-case "e" with an exponent too long for 64 bits is refused here, whereas the same
    // exponent after an upper-case "E" is read as infinity or zero. The text with a NUL is built
    // with its length; from a plain literal it would end at the NUL and be a valid 30.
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
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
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
        // Half of the amounts draw their exponent from the full range. The other half stays where
        // the text changes form or where doubles end, places that a draw over 2^64 values would
        // hardly ever hit.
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
        // Mantissa and exponent must match exactly, since a saved amount that changed a little on
        // each load would drift.
        ASSERT_EQ(back.Mantissa(), amount.Mantissa()) << text;
        ASSERT_EQ(back.Exponent(), amount.Exponent()) << text;
    }
}

// Saved texts may be NaN or infinite; amounts written in content may not. Long texts are cut.
TEST(BigAmountContentText, OnlyFiniteAmountsAndLongTextsAreCutInTheMessage) {
    EXPECT_EQ(BigAmount::FromContentText("250"), BigAmount::FromText("250"));
    EXPECT_EQ(BigAmount::FromContentText("1.5e30"), BigAmount::FromText("1.5e30"));
    // The last text has a finite look, but its exponent is one past kMax. It reads as infinity and
    // is refused for the same reason as the named values.
    for (const char* text : {"NaN", "Infinity", "-Infinity", "1E+9223372036854775808"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(BigAmount::FromText(text)) << "a legitimate saved text";
        EXPECT_THROW(BigAmount::FromContentText(text), std::invalid_argument);
    }
    try {
        BigAmount::FromContentText(std::string(1000, '7') + "x");
        ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
        // The 1000 sevens and the x make 1001 characters. The message keeps the first 57 and adds
        // three dots, 60 in all, followed by the full length.
        EXPECT_EQ(std::string(e.what()),
                  "Invalid argument: " + std::string(57, '7') + "... (1001 characters)");
    }
}

}  // namespace
}  // namespace game
