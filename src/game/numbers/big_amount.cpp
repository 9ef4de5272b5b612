#include "game/numbers/big_amount.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace game {

namespace {

// 10^k for k = 0..22, every one exact.
constexpr double kPow10[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int kMaxPow10 = 308;

// Past this gap in exponents the smaller amount is below half a unit in the last place of the
// larger mantissa, so adding it changes nothing.
constexpr std::uint64_t kAddGap = 17;

// value × 10^k for a finite double: one rounding while the power is exact (|k| ≤ 22), else
// through long double, so the result stays within a unit in the last place.
double ScaleByPow10(double value, int k) {
    if (k >= 0 && k <= 22)
        return value * kPow10[k];
    if (k < 0 && k >= -22)
        return value / kPow10[-k];
    // Exact up to 10^27; callers stay far inside the long double range.
    const long double power = std::pow(10.0L, std::abs(k));
    return static_cast<double>(k > 0 ? static_cast<long double>(value) * power
                                     : static_cast<long double>(value) / power);
}

// Exponent arithmetic of the readers, wide enough that nothing they add can overflow.
__extension__ typedef __int128 WideExponent;

// m × 10^e with a normalised m (or 1 ≤ m ≤ 10 after rounding), any exponent.
BigAmount FromWide(double mantissa, WideExponent exponent) {
    if (mantissa == 0.0)
        return BigAmount::Zero();
    if (std::fabs(mantissa) >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    if (exponent > BigAmount::kMaxExponent)
        return std::signbit(mantissa) ? -BigAmount::Infinity() : BigAmount::Infinity();
    if (exponent < BigAmount::kMinExponent)
        return BigAmount::Zero();
    return BigAmount::FromParts(mantissa, static_cast<std::int64_t>(exponent));
}

[[noreturn]] void Refuse(std::string_view text) {
    throw std::invalid_argument("Invalid argument: " + std::string(text));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as read: sign, significant digits and the decimal exponent of the first.
struct Decimal {
    bool negative = false;
    // Significant digits, leading and trailing zeros dropped; empty for zero.
    std::string digits;
    WideExponent exponent = 0;
};

// Reads "[-]d+[.d+]" and, with `withExponent`, an optional "E[+|-]d+" after it. The whole
// text must be that form.
bool ReadDecimal(std::string_view text, bool withExponent, Decimal& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    out.digits.clear();
    // Position of the decimal point relative to the first significant digit.
    std::int64_t integerDigits = 0;  // significant digits before the point
    std::int64_t leadingZeros = 0;   // zeros after the point before the first significant one
    const std::size_t intStart = i;
    for (; i < n && IsDigit(text[i]); ++i) {
        if (out.digits.empty() && text[i] == '0')
            continue;
        out.digits += text[i];
        ++integerDigits;
    }
    if (i == intStart)
        return false;
    if (i < n && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (out.digits.empty() && text[i] == '0') {
                ++leadingZeros;
                continue;
            }
            out.digits += text[i];
        }
        if (i == fractionStart)
            return false;
    }
    // Capped far beyond any amount, so that it stays a clear overflow.
    constexpr WideExponent kCap = WideExponent(1) << 80;
    WideExponent written = 0;
    if (withExponent && i < n && text[i] == 'E') {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t exponentStart = i;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (written < kCap)
                written = written * 10 + (text[i] - '0');
        }
        if (i == exponentStart)
            return false;
        if (negativeExponent)
            written = -written;
    }
    if (i != n)
        return false;
    while (!out.digits.empty() && out.digits.back() == '0') {
        out.digits.pop_back();
    }
    if (out.digits.empty()) {
        out.exponent = 0;
        return true;
    }
    const std::int64_t first = integerDigits > 0 ? integerDigits - 1 : -leadingZeros - 1;
    out.exponent = written + first;
    return true;
}

// Reads a 64-bit integer with an optional sign, the whole text.
bool ReadInt64(std::string_view text, std::int64_t& out) {
    std::size_t i = 0;
    if (!text.empty() && text[0] == '+')
        i = 1;
    if (i == text.size() || (text[i] == '-' && i + 1 == text.size()))
        return false;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && (i == 0 || IsDigit(text[i]));
}

// The amount `digits` (d1 d2 ... as d1.d2...) × 10^exponent, normalised.
BigAmount FromDecimal(const Decimal& d, std::int64_t extraExponent) {
    if (d.digits.empty())
        return BigAmount::Zero();
    double mantissa;
    if (d.digits.size() <= 15) {
        // Both exact, so the quotient is the correctly rounded mantissa.
        std::uint64_t value = 0;
        for (char c : d.digits)
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        mantissa = static_cast<double>(value) / kPow10[d.digits.size() - 1];
    } else {
        std::string text;
        text.reserve(d.digits.size() + 1);
        text += d.digits[0];
        text += '.';
        text.append(d.digits, 1);
        std::from_chars(text.data(), text.data() + text.size(), mantissa);
    }
    return FromWide(d.negative ? -mantissa : mantissa, d.exponent + extraExponent);
}

}  // namespace

BigAmount::BigAmount(double value) {
    *this = FromParts(value, 0);
}

BigAmount BigAmount::FromParts(double mantissa, std::int64_t exponent) {
    if (mantissa == 0.0)
        return Zero();
    if (!std::isfinite(mantissa))
        return Raw(mantissa, kMaxExponent);
    double magnitude = std::fabs(mantissa);
    int shift = 0;
    if (magnitude < 1.0 || magnitude >= 10.0) {
        if (magnitude < std::numeric_limits<double>::min()) {
            magnitude *= 1e20;  // subnormal: bring it into the range the estimate below knows
            shift = -20;
        }
        // floor(log10 |m|) from the binary exponent, at most one too small; scaling once from
        // the original keeps the mantissa correctly rounded.
        const int binary =
            static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
        int estimate = (binary * 78913) >> 18;
        double scaled = ScaleByPow10(magnitude, -estimate);
        if (scaled >= 10.0)
            scaled = ScaleByPow10(magnitude, -++estimate);
        magnitude = scaled;
        shift += estimate;
        // Rounding at a power of ten can still leave it just outside.
        while (magnitude >= 10.0) {
            magnitude /= 10.0;
            ++shift;
        }
        while (magnitude < 1.0) {
            magnitude *= 10.0;
            --shift;
        }
    }
    std::int64_t e;
    if (__builtin_add_overflow(exponent, static_cast<std::int64_t>(shift), &e)) {
        if (shift < 0)
            return Zero();
        return Raw(std::copysign(std::numeric_limits<double>::infinity(), mantissa), kMaxExponent);
    }
    if (e < kMinExponent)
        return Zero();
    return Raw(std::copysign(magnitude, mantissa), e);
}

double BigAmount::ToDouble() const {
    if (!std::isnormal(_mantissa))
        return _mantissa;
    if (_exponent > kMaxPow10)
        return std::copysign(std::numeric_limits<double>::infinity(), _mantissa);
    if (_exponent < -(kMaxPow10 + 30))
        return std::copysign(0.0, _mantissa);
    return ScaleByPow10(_mantissa, static_cast<int>(_exponent));
}

BigAmount operator+(BigAmount a, BigAmount b) {
    if (a._exponent < b._exponent)
        std::swap(a, b);
    // Zero has the smallest exponent and the special values the largest, so they fall out here.
    const std::uint64_t gap =
        static_cast<std::uint64_t>(a._exponent) - static_cast<std::uint64_t>(b._exponent);
    if (gap > kAddGap)
        return a;
    const double sum = a._mantissa + b._mantissa / kPow10[gap];
    const double magnitude = std::fabs(sum);
    if (magnitude >= 1.0 && magnitude < 10.0)
        return BigAmount::Raw(sum, a._exponent);
    if (magnitude >= 10.0 && magnitude < 20.0 && a._exponent < BigAmount::kMaxExponent)
        return BigAmount::Raw(sum / 10.0, a._exponent + 1);
    // Cancellation, zero, overflow, infinities and NaN.
    return BigAmount::FromParts(sum, a._exponent);
}

BigAmount operator*(BigAmount a, BigAmount b) {
    if (std::isnormal(a._mantissa) && std::isnormal(b._mantissa)) [[likely]] {
        double product = a._mantissa * b._mantissa;
        const bool carry = std::fabs(product) >= 10.0;
        product /= carry ? 10.0 : 1.0;
        std::int64_t e;
        bool overflow = __builtin_add_overflow(a._exponent, b._exponent, &e);
        overflow |= __builtin_add_overflow(e, static_cast<std::int64_t>(carry), &e);
        if (!overflow && e >= BigAmount::kMinExponent) [[likely]]
            return BigAmount::Raw(product, e);
        if (overflow && (a._exponent > 0 || b._exponent > 0))
            return BigAmount::Raw(std::copysign(std::numeric_limits<double>::infinity(), product),
                                  BigAmount::kMaxExponent);
        return BigAmount::Zero();
    }
    return BigAmount::FromParts(a._mantissa * b._mantissa, 0);
}

BigAmount operator/(BigAmount a, BigAmount b) {
    if (std::isnormal(a._mantissa) && std::isnormal(b._mantissa)) [[likely]] {
        double quotient = a._mantissa / b._mantissa;
        const bool borrow = std::fabs(quotient) < 1.0;
        quotient *= borrow ? 10.0 : 1.0;
        std::int64_t e;
        bool overflow = __builtin_sub_overflow(a._exponent, b._exponent, &e);
        overflow |= __builtin_sub_overflow(e, static_cast<std::int64_t>(borrow), &e);
        if (!overflow && e >= BigAmount::kMinExponent) [[likely]]
            return BigAmount::Raw(quotient, e);
        if (overflow && a._exponent > 0)
            return BigAmount::Raw(std::copysign(std::numeric_limits<double>::infinity(), quotient),
                                  BigAmount::kMaxExponent);
        return BigAmount::Zero();
    }
    return BigAmount::FromParts(a._mantissa / b._mantissa, 0);
}

BigAmount BigAmount::Pow(BigAmount base, std::int64_t power) {
    const std::uint64_t magnitude =
        power < 0 ? 0 - static_cast<std::uint64_t>(power) : static_cast<std::uint64_t>(power);
    const bool odd = (magnitude & 1) != 0;
    if (!std::isnormal(base._mantissa)) {
        // Zero, infinity or NaN: |m|^n is |m|, 1/|m| or 1; the sign follows odd powers.
        const double m = std::fabs(base._mantissa);
        double r = power == 0 ? 1.0 : power > 0 ? m : 1.0 / m;
        if (base._mantissa < 0 && odd)
            r = -r;
        return FromParts(r, 0);
    }
    if (power == 0)
        return BigAmount(1.0);
    // |m| < 10, so |m|^n stays a normal double for |n| up to 300.
    if (magnitude <= 300) {
        const double r = std::pow(base._mantissa, static_cast<double>(power));
        std::int64_t e;
        if (__builtin_mul_overflow(base._exponent, power, &e)) {
            const bool large = (base._exponent > 0) == (power > 0);
            if (!large)
                return Zero();
            return Raw(std::copysign(std::numeric_limits<double>::infinity(), r), kMaxExponent);
        }
        return FromParts(r, e);
    }
    // Squares in long double: the error grows with every squaring, so start with more digits.
    long double resultMantissa = 1.0L, squareMantissa = base._mantissa;
    WideExponent resultExponent = 0, squareExponent = base._exponent;
    // Far past any amount; keeps the exponents from overflowing while they stay clearly out.
    constexpr WideExponent kCap = WideExponent(1) << 72;
    auto normalise = [kCap](long double& m, WideExponent& e) {
        if (std::fabs(m) >= 10.0L) {
            m /= 10.0L;
            ++e;
        }
        e = std::clamp(e, -kCap, kCap);
    };
    for (std::uint64_t k = magnitude; k != 0; k >>= 1) {
        if (k & 1) {
            resultMantissa *= squareMantissa;
            resultExponent += squareExponent;
            normalise(resultMantissa, resultExponent);
        }
        if (k > 1) {
            squareMantissa *= squareMantissa;
            squareExponent *= 2;
            normalise(squareMantissa, squareExponent);
        }
    }
    if (power < 0) {
        resultMantissa = 10.0L / resultMantissa;
        resultExponent = -resultExponent - 1;
    }
    return FromWide(static_cast<double>(resultMantissa), resultExponent);
}

std::size_t BigAmount::WriteText(std::span<char, kMaxTextLength> out) const {
    char* p = out.data();
    auto put = [&p](std::string_view s) {
        for (char c : s)
            *p++ = c;
    };
    if (std::isnan(_mantissa)) {
        put("NaN");
    } else if (std::isinf(_mantissa)) {
        put(_mantissa > 0 ? "Infinity" : "-Infinity");
    } else if (_mantissa == 0.0 || _exponent <= std::numeric_limits<std::int64_t>::min() + 1) {
        put("0");
    } else {
        // The shortest digits that read back as this mantissa: "d[.ddd]e+00".
        char scientific[32];
        const auto result = std::to_chars(scientific, scientific + sizeof scientific,
                                          std::fabs(_mantissa), std::chars_format::scientific);
        char digits[20];
        int count = 0;
        for (const char* c = scientific; c != result.ptr && *c != 'e'; ++c) {
            if (*c != '.')
                digits[count++] = *c;
        }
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
        if (_exponent >= -6 && _exponent <= 20) {
            // The general numeric form of the double: plain digits unless the point would
            // stand past the significant digits shown (at least 15) or more than 3 zeros
            // would follow it.
            const int point = static_cast<int>(_exponent) + 1;
            if (point > std::max(count, 15) || point < -3) {
                putMantissa();
                *p++ = 'E';
                *p++ = _exponent < 0 ? '-' : '+';
                const int e = static_cast<int>(std::abs(_exponent));
                *p++ = static_cast<char>('0' + e / 10);
                *p++ = static_cast<char>('0' + e % 10);
            } else if (point <= 0) {
                put("0.");
                for (int i = point; i < 0; ++i)
                    *p++ = '0';
                putDigits(0, count);
            } else if (point >= count) {
                putDigits(0, count);
                for (int i = count; i < point; ++i)
                    *p++ = '0';
            } else {
                putDigits(0, point);
                *p++ = '.';
                putDigits(point, count);
            }
        } else {
            putMantissa();
            *p++ = 'E';
            if (_exponent >= 0)
                *p++ = '+';
            p = std::to_chars(p, out.data() + kMaxTextLength - 1, _exponent).ptr;
        }
    }
    *p = '\0';
    return static_cast<std::size_t>(p - out.data());
}

std::string BigAmount::ToString() const {
    std::array<char, kMaxTextLength> buffer;
    const std::size_t length = WriteText(buffer);
    return std::string(buffer.data(), length);
}

BigAmount BigAmount::FromText(std::string_view text) {
    Decimal decimal;
    const std::size_t split = text.find('e');
    if (split == std::string_view::npos) {
        if (text == "NaN")
            return NaN();
        if (text == "Infinity")
            return Infinity();
        if (text == "-Infinity")
            return -Infinity();
        if (!ReadDecimal(text, true, decimal))
            Refuse(text);
        return FromDecimal(decimal, 0);
    }
    std::int64_t exponent = 0;
    if (!ReadDecimal(text.substr(0, split), false, decimal) ||
        !ReadInt64(text.substr(split + 1), exponent))
        Refuse(text);
    return FromDecimal(decimal, exponent);
}

}  // namespace game
