#include "game/numbers/big_amount_abbreviation.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace game {

namespace {

constexpr double kPow10[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

// 10^(12 + shift): what takes a value with 10^(2-shift) <= v < 10^(3-shift) to 15 digits.
constexpr double kTo15Digits[] = {1e12, 1e13, 1e14, 1e15, 1e16};

// The three significant digits of a value v with 10^p <= v < 10^(p+1), given `shift` = 2 - p,
// as an integer from 100 to 1000, rounded as the general number format of the runtime does:
// first to 15 significant digits, then to 3, each with halves away from zero. So 1.005 (the
// double just below it) shows 1.01, and 1.125 shows 1.13. 1000 means the digits carried into
// the next power of ten.
std::int64_t ThreeDigits(double v, std::size_t shift) {
    const double scale = kTo15Digits[shift];
    const double scaled = v * scale;
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact: a multiple of the product's ulp
    // Away from the half by at least one ulp, the product's rounding (under half an ulp)
    // cannot cross it; on the half, the rounding error tells which side the exact value is.
    if (fraction > 0.5 || (fraction == 0.5 && std::fma(v, scale, -scaled) >= 0.0))
        whole += 1.0;
    const auto fifteen = static_cast<std::int64_t>(whole);  // 10^14 to 10^15
    return (fifteen + 500'000'000'000) / 1'000'000'000'000;
}

constexpr char* WriteUnsigned(char* out, std::uint64_t value, int minDigits) {
    char reversed[20] = {};
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < minDigits)
        reversed[count++] = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

// Writes digits d1 d2 d3 (100 to 999) standing for d1.d2d3 × 10^power in the general format at
// three significant digits: no trailing zeros, fixed notation for powers from -4 to 2, else
// d1.d2d3E±XX with at least two exponent digits.
constexpr char* WriteGeneral(char* out, std::int64_t digits, std::int64_t power) {
    const char d[3] = {static_cast<char>('0' + digits / 100),
                       static_cast<char>('0' + digits / 10 % 10),
                       static_cast<char>('0' + digits % 10)};
    int significant = 3;
    while (significant > 1 && d[significant - 1] == '0')
        --significant;

    if (power >= -4 && power <= 2) {
        if (power < 0) {
            *out++ = '0';
            *out++ = '.';
            for (std::int64_t i = -1; i > power; --i)
                *out++ = '0';
            for (int i = 0; i < significant; ++i)
                *out++ = d[i];
            return out;
        }
        const int integerDigits = static_cast<int>(power) + 1;
        for (int i = 0; i < integerDigits; ++i)
            *out++ = i < significant ? d[i] : '0';
        if (significant > integerDigits) {
            *out++ = '.';
            for (int i = integerDigits; i < significant; ++i)
                *out++ = d[i];
        }
        return out;
    }

    *out++ = d[0];
    if (significant > 1) {
        *out++ = '.';
        for (int i = 1; i < significant; ++i)
            *out++ = d[i];
    }
    *out++ = 'E';
    *out++ = power < 0 ? '-' : '+';
    // The magnitude of the most negative power still fits an unsigned 64-bit integer.
    const std::uint64_t magnitude =
        power < 0 ? 0 - static_cast<std::uint64_t>(power) : static_cast<std::uint64_t>(power);
    return WriteUnsigned(out, magnitude, 2);
}

// The digits of every amount from 1 to 999 (times a suffix) that does not round up to 1000:
// three digits by three decimal point positions, each at most four characters ("1.23", "999").
struct ShortDigits {
    char text[4];
    std::uint8_t length;
};

constexpr std::array<ShortDigits, 900 * 3> MakeShortDigits() {
    std::array<ShortDigits, 900 * 3> table{};
    for (std::int64_t digits = 100; digits < 1000; ++digits) {
        for (std::int64_t power = 0; power < 3; ++power) {
            char text[8] = {};
            const char* end = WriteGeneral(text, digits, power);
            ShortDigits& entry = table[static_cast<std::size_t>((digits - 100) * 3 + power)];
            entry.length = static_cast<std::uint8_t>(end - text);
            for (int i = 0; i < 4; ++i)
                entry.text[i] = text[i];
        }
    }
    return table;
}

constexpr std::array<ShortDigits, 900 * 3> kShortDigits = MakeShortDigits();

// The suffixes padded to two characters, for copies of one fixed size.
constexpr std::array<std::array<char, 2>, BigAmountAbbreviation::prefixes.size()>
MakePaddedSuffixes() {
    std::array<std::array<char, 2>, BigAmountAbbreviation::prefixes.size()> padded{};
    for (std::size_t i = 0; i < padded.size(); ++i) {
        for (std::size_t c = 0; c < BigAmountAbbreviation::prefixes[i].size(); ++c)
            padded[i][c] = BigAmountAbbreviation::prefixes[i][c];
    }
    return padded;
}

constexpr auto kPaddedSuffixes = MakePaddedSuffixes();

// Puts sign, digits and suffix of a short text side by side in one word, first character in the
// lowest byte, and makes the text from that word. Building it in a register and copying a fixed
// eight bytes avoids narrow stores read back as one wide load, which stall.
std::string ShortText(bool negative, const ShortDigits& shown, std::size_t index) {
    std::uint32_t digits = 0;
    std::memcpy(&digits, shown.text, sizeof digits);
    std::uint16_t suffix = 0;
    std::memcpy(&suffix, kPaddedSuffixes[index].data(), sizeof suffix);
    const std::size_t start = negative ? 1 : 0;
    const std::size_t length = start + shown.length + BigAmountAbbreviation::prefixes[index].size();
    const std::uint64_t word = (negative ? std::uint64_t{'-'} : 0) |
                               (std::uint64_t{digits} << (8 * start)) |
                               (std::uint64_t{suffix} << (8 * (start + shown.length)));
    char buffer[8];
    std::memcpy(buffer, &word, sizeof buffer);
    std::string text(buffer, sizeof buffer);
    text.erase(length);  // only ever shortens: no allocation path to keep registers for
    return text;
}

// Everything off the common path: special amounts, carries to 1000 and amounts below 1. Kept
// out of line so the common path stays small.
[[gnu::noinline]] std::string UncommonText(double mantissa, std::int64_t exponent) {
    if (std::isnan(mantissa))
        return "NaN";
    if (std::isinf(mantissa))
        return mantissa > 0 ? "Infinity" : "-Infinity";
    if (mantissa == 0.0)
        return "0";
    const double magnitude = std::fabs(mantissa);
    assert(magnitude >= 1.0 && magnitude < 10.0);

    // The digits are those of the double v = m × 10^(e mod 3). Rounded up to the next power of
    // ten, the suffix stays (999.6K shows as 1E+03K). Amounts below 1 have no suffix and show
    // their own value; that is what e / 3 and e mod 3 give from 0.01 to 1, carried on to every
    // smaller amount.
    constexpr auto& prefixes = BigAmountAbbreviation::prefixes;
    std::int64_t power = exponent;
    std::size_t index = 0;
    std::int64_t digits = 0;
    if (exponent >= 0) {
        power = exponent % 3;
        index = static_cast<std::size_t>(exponent / 3);
        if (index >= prefixes.size())
            index = prefixes.size() - 1;
        digits = ThreeDigits(magnitude * kPow10[power], static_cast<std::size_t>(2 - power));
    } else if (exponent >= -2) {
        digits = ThreeDigits(magnitude / kPow10[-exponent], static_cast<std::size_t>(2 - exponent));
    } else {
        digits = ThreeDigits(magnitude, 2);
    }
    if (digits == 1000) {
        digits = 100;
        ++power;
    }

    // Sign, "d.ddE+", at most 20 exponent digits and the suffix: 32 characters are plenty.
    char buffer[32];
    char* out = buffer;
    if (mantissa < 0)
        *out++ = '-';
    out = WriteGeneral(out, digits, power);
    for (const char c : prefixes[index])
        *out++ = c;
    return std::string(buffer, out);
}

}  // namespace

std::string BigAmountAbbreviation::GetRepresentation(const BigAmount& num) {
    const double mantissa = num.Mantissa();
    const std::int64_t exponent = num.Exponent();
    const double magnitude = std::fabs(mantissa);
    // Also false for zero, the infinities and not-a-number.
    if (magnitude >= 1.0 && magnitude < 10.0 && exponent >= 0) [[likely]] {
        // Amounts of 1 and more show the double m × 10^(e mod 3) with the suffix of e / 3, the
        // last one from 10^33 on.
        const auto e = static_cast<std::uint64_t>(exponent);
        const std::size_t r = e % 3;
        const std::int64_t digits = ThreeDigits(magnitude * kPow10[r], 2 - r);
        if (std::endian::native == std::endian::little && digits < 1000) [[likely]] {
            const ShortDigits& shown = kShortDigits[static_cast<std::size_t>(digits - 100) * 3 + r];
            // min(e / 3, 11) in plain arithmetic: amounts on both sides of the last suffix are
            // common, so a branch here would often guess wrong.
            const auto third = static_cast<std::int64_t>(e / 3);
            const std::int64_t over = third - (std::ssize(prefixes) - 1);
            const auto index = static_cast<std::size_t>(third - (over & ~(over >> 63)));
            return ShortText(mantissa < 0, shown, index);
        }
        return UncommonText(mantissa, exponent);
    }
    return UncommonText(mantissa, exponent);
}

}  // namespace game
