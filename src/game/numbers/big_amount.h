#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace game {

// An amount of money of any size: a double mantissa and a decimal exponent, value m × 10^e.
//
// Always normalised: 1 ≤ |m| < 10 for every finite non-zero amount. Zero, the infinities and
// not-a-number keep their mantissa as the double of that kind and a fixed exponent (zero the
// smallest, the others the largest), so that ordering and addition need no special cases on
// their hot path. Exponents past the largest give infinity, below the smallest give zero.
// Arithmetic follows double semantics for the special values (0/0 and inf−inf are NaN; every
// comparison with NaN is false).
class BigAmount {
public:
    static constexpr std::int64_t kMaxExponent = std::numeric_limits<std::int64_t>::max();
    // An exponent of −(2^63 − 1) or less writes as "0", so finite amounts stop one above it.
    static constexpr std::int64_t kMinExponent = std::numeric_limits<std::int64_t>::min() + 2;
    // Room for the longest stored text, with its terminating NUL.
    static constexpr std::size_t kMaxTextLength = 48;

    constexpr BigAmount() = default;
    explicit BigAmount(double value);

    // m × 10^e for any finite or special m; normalised.
    static BigAmount FromParts(double mantissa, std::int64_t exponent);
    static constexpr BigAmount Zero() { return BigAmount(); }
    static BigAmount Infinity() {
        return Raw(std::numeric_limits<double>::infinity(), kMaxExponent);
    }
    static BigAmount NaN() { return Raw(std::numeric_limits<double>::quiet_NaN(), kMaxExponent); }

    double Mantissa() const { return _mantissa; }
    std::int64_t Exponent() const { return _exponent; }

    // The nearest double: 0 below its range, ±infinity above it.
    double ToDouble() const;

    bool IsZero() const { return _mantissa == 0.0; }
    bool IsNaN() const { return std::isnan(_mantissa); }
    bool IsInfinite() const { return std::isinf(_mantissa); }
    bool IsFinite() const { return std::isfinite(_mantissa); }
    bool IsNegative() const { return _mantissa < 0.0; }

    // ---- stored text ----------------------------------------------------------------------
    // "NaN", "Infinity", "-Infinity", "0"; amounts from 10^-6 to below 10^21 in the general
    // numeric form ("250", "0.0015", "1.5E+16", "1E-05"); others as mantissa, "E", exponent
    // ("1.5E+25", "1.5E-9"). The digits are the shortest that give the mantissa back, so every
    // text reads back as exactly the amount written. In the general form too they are the
    // mantissa's, placed at the exponent: 30 × 1.15 writes as 34.499999999999997, where the
    // digits of the whole amount's nearest double, 34.5, would read back as another amount.
    std::string ToString() const;
    // Writes the same text into `out` (at least kMaxTextLength chars, NUL-terminated); returns
    // its length without the NUL.
    std::size_t WriteText(std::span<char, kMaxTextLength> out) const;

    // Reads a stored text: the forms above, and the split form "<mantissa>e<exponent>"
    // ("2.5e30", "1.5e+25") with a 64-bit exponent. The whole text must be a number: anything
    // else, or a number followed by more, throws std::invalid_argument with the message
    // "Invalid argument: " + text. Never partly read.
    static BigAmount FromText(std::string_view text);
    // An amount written by a designer (a reward, a price): the same forms, but only finite
    // amounts. "NaN" or "Infinity" is a legitimate saved text, never a legitimate price; a reward
    // of NaN would turn the player's money into NaN. Long texts are cut in the message.
    static BigAmount FromContentText(std::string_view text);

    // ---- arithmetic -----------------------------------------------------------------------
    // The common cases inline and without unpredictable branches; the rest (zero, the special
    // values, exponents running out, cancellation) out of line.
    friend BigAmount operator+(BigAmount a, BigAmount b) {
        // The larger exponent leads. Zero has the smallest and the special values the largest,
        // so a gap past kAddGap settles them too.
        const bool swap = a._exponent < b._exponent;
        const double leadMantissa = swap ? b._mantissa : a._mantissa;
        const double otherMantissa = swap ? a._mantissa : b._mantissa;
        const std::int64_t exponent = swap ? b._exponent : a._exponent;
        const std::uint64_t gap = static_cast<std::uint64_t>(exponent) -
                                  static_cast<std::uint64_t>(swap ? a._exponent : b._exponent);
        if (gap > kAddGap)
            return Raw(leadMantissa, exponent);
        const double sum = leadMantissa + otherMantissa / kPowersOfTen[gap];
        const double magnitude = std::fabs(sum);
        const bool carry = magnitude >= 10.0;
        if (magnitude >= 1.0 && magnitude < 20.0 && exponent < kMaxExponent) [[likely]]
            return Raw(sum / (carry ? 10.0 : 1.0), exponent + carry);
        return FromParts(sum, exponent);
    }
    friend BigAmount operator-(BigAmount a, BigAmount b) { return a + (-b); }
    friend BigAmount operator*(BigAmount a, BigAmount b) {
        double product = a._mantissa * b._mantissa;
        const bool carry = std::fabs(product) >= 10.0;
        product /= carry ? 10.0 : 1.0;
        std::int64_t e;
        const bool overflow = __builtin_add_overflow(a._exponent, b._exponent, &e) |
                              __builtin_add_overflow(e, std::int64_t(carry), &e);
        if (!overflow & (e >= kMinExponent) & std::isnormal(a._mantissa) &
            std::isnormal(b._mantissa)) [[likely]]
            return Raw(product, e);
        return MultiplyRare(a, b);
    }
    friend BigAmount operator/(BigAmount a, BigAmount b) {
        double quotient = a._mantissa / b._mantissa;
        const bool borrow = std::fabs(quotient) < 1.0;
        quotient *= borrow ? 10.0 : 1.0;
        std::int64_t e;
        const bool overflow = __builtin_sub_overflow(a._exponent, b._exponent, &e) |
                              __builtin_sub_overflow(e, std::int64_t(borrow), &e);
        if (!overflow & (e >= kMinExponent) & std::isnormal(a._mantissa) &
            std::isnormal(b._mantissa)) [[likely]]
            return Raw(quotient, e);
        return DivideRare(a, b);
    }
    friend BigAmount operator*(BigAmount a, float factor) { return a * BigAmount(factor); }
    friend BigAmount operator*(float factor, BigAmount a) { return a * BigAmount(factor); }
    BigAmount operator-() const { return Raw(-_mantissa, _exponent); }
    BigAmount& operator+=(BigAmount other) { return *this = *this + other; }
    BigAmount& operator-=(BigAmount other) { return *this = *this - other; }
    BigAmount& operator*=(BigAmount other) { return *this = *this * other; }
    BigAmount& operator/=(BigAmount other) { return *this = *this / other; }
    BigAmount& operator*=(float factor) { return *this = *this * factor; }

    // base^power; 0^0 and NaN^0 are 1, as for doubles.
    static BigAmount Pow(BigAmount base, std::int64_t power);
    BigAmount Abs() const { return Raw(std::fabs(_mantissa), _exponent); }

    // ---- comparisons ----------------------------------------------------------------------
    friend bool operator==(BigAmount a, BigAmount b) {
        return a._mantissa == b._mantissa && a._exponent == b._exponent;
    }
    friend bool operator<(BigAmount a, BigAmount b) {
        if (std::isnan(a._mantissa) || std::isnan(b._mantissa))
            return false;
        const bool aNegative = a._mantissa < 0.0;
        const bool byMantissa = a._mantissa < b._mantissa;
        // Same sign, other exponents: a larger exponent is a larger magnitude.
        const bool byExponent = (a._exponent < b._exponent) != aNegative;
        const bool bySign = aNegative != (b._mantissa < 0.0);
        return a._exponent == b._exponent ? byMantissa : bySign ? aNegative : byExponent;
    }
    friend bool operator>(BigAmount a, BigAmount b) { return b < a; }
    friend bool operator<=(BigAmount a, BigAmount b) { return a < b || a == b; }
    friend bool operator>=(BigAmount a, BigAmount b) { return b < a || a == b; }

private:
    // Past this gap in exponents the smaller amount is below half a unit in the last place of
    // the larger mantissa, so adding it changes nothing.
    static constexpr std::uint64_t kAddGap = 17;
    static constexpr double kPowersOfTen[kAddGap + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                                         1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

    static BigAmount MultiplyRare(BigAmount a, BigAmount b);
    static BigAmount DivideRare(BigAmount a, BigAmount b);
    static constexpr BigAmount Raw(double mantissa, std::int64_t exponent) {
        BigAmount a;
        a._mantissa = mantissa;
        a._exponent = exponent;
        return a;
    }

    double _mantissa = 0.0;
    std::int64_t _exponent = std::numeric_limits<std::int64_t>::min();
};

}  // namespace game
