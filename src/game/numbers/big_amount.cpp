#include "game/numbers/big_amount.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/content/content_error.h"

namespace game {

namespace {

// 10^k for k = 0..22, every one exact.
constexpr double kPow10[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr int kMaxExactPow10 = 22;
constexpr int kMaxDoublePow10 = 308;

// 10^k in long double for |k| < 4928, as a product of two table entries: exact up to 10^27,
// within a unit in the last place of long double beyond.
constexpr long double kPow10Low[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L,
    1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L,
    1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L, 1e32L, 1e33L, 1e34L, 1e35L, 1e36L, 1e37L, 1e38L,
    1e39L, 1e40L, 1e41L, 1e42L, 1e43L, 1e44L, 1e45L, 1e46L, 1e47L, 1e48L, 1e49L, 1e50L, 1e51L,
    1e52L, 1e53L, 1e54L, 1e55L, 1e56L, 1e57L, 1e58L, 1e59L, 1e60L, 1e61L, 1e62L, 1e63L,
};
constexpr long double kPow10High[] = {
    1e0L,    1e64L,   1e128L,  1e192L,  1e256L,  1e320L,  1e384L,  1e448L,  1e512L,  1e576L,
    1e640L,  1e704L,  1e768L,  1e832L,  1e896L,  1e960L,  1e1024L, 1e1088L, 1e1152L, 1e1216L,
    1e1280L, 1e1344L, 1e1408L, 1e1472L, 1e1536L, 1e1600L, 1e1664L, 1e1728L, 1e1792L, 1e1856L,
    1e1920L, 1e1984L, 1e2048L, 1e2112L, 1e2176L, 1e2240L, 1e2304L, 1e2368L, 1e2432L, 1e2496L,
    1e2560L, 1e2624L, 1e2688L, 1e2752L, 1e2816L, 1e2880L, 1e2944L, 1e3008L, 1e3072L, 1e3136L,
    1e3200L, 1e3264L, 1e3328L, 1e3392L, 1e3456L, 1e3520L, 1e3584L, 1e3648L, 1e3712L, 1e3776L,
    1e3840L, 1e3904L, 1e3968L, 1e4032L, 1e4096L, 1e4160L, 1e4224L, 1e4288L, 1e4352L, 1e4416L,
    1e4480L, 1e4544L, 1e4608L, 1e4672L, 1e4736L, 1e4800L, 1e4864L,
};
constexpr long double kPow10LowInverse[] = {
    1e-0L,  1e-1L,  1e-2L,  1e-3L,  1e-4L,  1e-5L,  1e-6L,  1e-7L,  1e-8L,  1e-9L,  1e-10L,
    1e-11L, 1e-12L, 1e-13L, 1e-14L, 1e-15L, 1e-16L, 1e-17L, 1e-18L, 1e-19L, 1e-20L, 1e-21L,
    1e-22L, 1e-23L, 1e-24L, 1e-25L, 1e-26L, 1e-27L, 1e-28L, 1e-29L, 1e-30L, 1e-31L, 1e-32L,
    1e-33L, 1e-34L, 1e-35L, 1e-36L, 1e-37L, 1e-38L, 1e-39L, 1e-40L, 1e-41L, 1e-42L, 1e-43L,
    1e-44L, 1e-45L, 1e-46L, 1e-47L, 1e-48L, 1e-49L, 1e-50L, 1e-51L, 1e-52L, 1e-53L, 1e-54L,
    1e-55L, 1e-56L, 1e-57L, 1e-58L, 1e-59L, 1e-60L, 1e-61L, 1e-62L, 1e-63L,
};
constexpr long double kPow10HighInverse[] = {
    1e-0L,    1e-64L,   1e-128L,  1e-192L,  1e-256L,  1e-320L,  1e-384L,  1e-448L,  1e-512L,
    1e-576L,  1e-640L,  1e-704L,  1e-768L,  1e-832L,  1e-896L,  1e-960L,  1e-1024L, 1e-1088L,
    1e-1152L, 1e-1216L, 1e-1280L, 1e-1344L, 1e-1408L, 1e-1472L, 1e-1536L, 1e-1600L, 1e-1664L,
    1e-1728L, 1e-1792L, 1e-1856L, 1e-1920L, 1e-1984L, 1e-2048L, 1e-2112L, 1e-2176L, 1e-2240L,
    1e-2304L, 1e-2368L, 1e-2432L, 1e-2496L, 1e-2560L, 1e-2624L, 1e-2688L, 1e-2752L, 1e-2816L,
    1e-2880L, 1e-2944L, 1e-3008L, 1e-3072L, 1e-3136L, 1e-3200L, 1e-3264L, 1e-3328L, 1e-3392L,
    1e-3456L, 1e-3520L, 1e-3584L, 1e-3648L, 1e-3712L, 1e-3776L, 1e-3840L, 1e-3904L, 1e-3968L,
    1e-4032L, 1e-4096L, 1e-4160L, 1e-4224L, 1e-4288L, 1e-4352L, 1e-4416L, 1e-4480L, 1e-4544L,
    1e-4608L, 1e-4672L, 1e-4736L, 1e-4800L, 1e-4864L,
};
// 10^-k for k = 0..300, each the nearest double; for scaling powers into a mantissa.
constexpr double kInversePow10[] = {
    1e-0,   1e-1,   1e-2,   1e-3,   1e-4,   1e-5,   1e-6,   1e-7,   1e-8,   1e-9,   1e-10,  1e-11,
    1e-12,  1e-13,  1e-14,  1e-15,  1e-16,  1e-17,  1e-18,  1e-19,  1e-20,  1e-21,  1e-22,  1e-23,
    1e-24,  1e-25,  1e-26,  1e-27,  1e-28,  1e-29,  1e-30,  1e-31,  1e-32,  1e-33,  1e-34,  1e-35,
    1e-36,  1e-37,  1e-38,  1e-39,  1e-40,  1e-41,  1e-42,  1e-43,  1e-44,  1e-45,  1e-46,  1e-47,
    1e-48,  1e-49,  1e-50,  1e-51,  1e-52,  1e-53,  1e-54,  1e-55,  1e-56,  1e-57,  1e-58,  1e-59,
    1e-60,  1e-61,  1e-62,  1e-63,  1e-64,  1e-65,  1e-66,  1e-67,  1e-68,  1e-69,  1e-70,  1e-71,
    1e-72,  1e-73,  1e-74,  1e-75,  1e-76,  1e-77,  1e-78,  1e-79,  1e-80,  1e-81,  1e-82,  1e-83,
    1e-84,  1e-85,  1e-86,  1e-87,  1e-88,  1e-89,  1e-90,  1e-91,  1e-92,  1e-93,  1e-94,  1e-95,
    1e-96,  1e-97,  1e-98,  1e-99,  1e-100, 1e-101, 1e-102, 1e-103, 1e-104, 1e-105, 1e-106, 1e-107,
    1e-108, 1e-109, 1e-110, 1e-111, 1e-112, 1e-113, 1e-114, 1e-115, 1e-116, 1e-117, 1e-118, 1e-119,
    1e-120, 1e-121, 1e-122, 1e-123, 1e-124, 1e-125, 1e-126, 1e-127, 1e-128, 1e-129, 1e-130, 1e-131,
    1e-132, 1e-133, 1e-134, 1e-135, 1e-136, 1e-137, 1e-138, 1e-139, 1e-140, 1e-141, 1e-142, 1e-143,
    1e-144, 1e-145, 1e-146, 1e-147, 1e-148, 1e-149, 1e-150, 1e-151, 1e-152, 1e-153, 1e-154, 1e-155,
    1e-156, 1e-157, 1e-158, 1e-159, 1e-160, 1e-161, 1e-162, 1e-163, 1e-164, 1e-165, 1e-166, 1e-167,
    1e-168, 1e-169, 1e-170, 1e-171, 1e-172, 1e-173, 1e-174, 1e-175, 1e-176, 1e-177, 1e-178, 1e-179,
    1e-180, 1e-181, 1e-182, 1e-183, 1e-184, 1e-185, 1e-186, 1e-187, 1e-188, 1e-189, 1e-190, 1e-191,
    1e-192, 1e-193, 1e-194, 1e-195, 1e-196, 1e-197, 1e-198, 1e-199, 1e-200, 1e-201, 1e-202, 1e-203,
    1e-204, 1e-205, 1e-206, 1e-207, 1e-208, 1e-209, 1e-210, 1e-211, 1e-212, 1e-213, 1e-214, 1e-215,
    1e-216, 1e-217, 1e-218, 1e-219, 1e-220, 1e-221, 1e-222, 1e-223, 1e-224, 1e-225, 1e-226, 1e-227,
    1e-228, 1e-229, 1e-230, 1e-231, 1e-232, 1e-233, 1e-234, 1e-235, 1e-236, 1e-237, 1e-238, 1e-239,
    1e-240, 1e-241, 1e-242, 1e-243, 1e-244, 1e-245, 1e-246, 1e-247, 1e-248, 1e-249, 1e-250, 1e-251,
    1e-252, 1e-253, 1e-254, 1e-255, 1e-256, 1e-257, 1e-258, 1e-259, 1e-260, 1e-261, 1e-262, 1e-263,
    1e-264, 1e-265, 1e-266, 1e-267, 1e-268, 1e-269, 1e-270, 1e-271, 1e-272, 1e-273, 1e-274, 1e-275,
    1e-276, 1e-277, 1e-278, 1e-279, 1e-280, 1e-281, 1e-282, 1e-283, 1e-284, 1e-285, 1e-286, 1e-287,
    1e-288, 1e-289, 1e-290, 1e-291, 1e-292, 1e-293, 1e-294, 1e-295, 1e-296, 1e-297, 1e-298, 1e-299,
    1e-300,
};

long double Pow10Long(int k) {
    if (k >= 0)
        return kPow10High[k >> 6] * kPow10Low[k & 63];
    return kPow10HighInverse[(-k) >> 6] * kPow10LowInverse[(-k) & 63];
}

// value × 10^k for a finite double and |k| up to a few hundred: one rounding while the power is
// exact, else through long double, so the result stays within a unit in the last place.
double ScaleByPow10(double value, int k) {
    if (k >= 0 && k <= kMaxExactPow10)
        return value * kPow10[k];
    if (k < 0 && k >= -kMaxExactPow10)
        return value / kPow10[-k];
    return static_cast<double>(static_cast<long double>(value) * Pow10Long(k));
}

// Exponent arithmetic of the readers and of large powers, wide enough not to overflow.
__extension__ typedef __int128 WideExponent;

// m × 10^e for 1 ≤ |m| ≤ 10 (10 from rounding) or m = 0, with any exponent.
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

// value / 10^(n-1) for 16 to 18 digits, correctly rounded, through long double where it has
// the digits for it: value and the power are exact there, the quotient is rounded once to 64
// bits and once more to a double, which goes wrong only when the first rounding lands exactly
// halfway between two doubles. False then, and where long double is no wider than double.
bool LongDoubleDivision(std::uint64_t value, int n, double& out) {
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return false;
    } else {
        const long double quotient = static_cast<long double>(value) / kPow10Low[n - 1];
        out = static_cast<double>(quotient);
        // Half a unit in the last place of `out`, a power of two made from its exponent bits.
        const std::uint64_t exponentBits = std::bit_cast<std::uint64_t>(out) & (0x7ffULL << 52);
        const double halfUnit = std::bit_cast<double>(exponentBits - (53ULL << 52));
        // (Or a quarter, where `out` rounded up to the next power of two.)
        const long double off = std::fabs(quotient - static_cast<long double>(out));
        return off != halfUnit && off != halfUnit / 2;
    }
}

// Reads "[-]d+[.d+]" and, with `withExponent`, an optional "E[+|-]d+" after it; the whole text
// must be that form. Gives the amount with `extraExponent` added to its exponent.
bool ReadDecimal(std::string_view text, bool withExponent, std::int64_t extraExponent,
                 BigAmount& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    // The first 18 significant digits as a number, while scanning.
    std::uint64_t value = 0;
    int taken = 0;
    auto take = [&](char c) {
        if (taken < 18) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            ++taken;
        }
    };
    const char* const integerStart = p;
    while (p != end && *p == '0')
        ++p;
    // Significant digits run from the first non-zero one to the last digit.
    const char* first = p;
    for (; p != end && IsDigit(*p); ++p)
        take(*p);
    if (p == integerStart)
        return false;
    const std::int64_t integerDigits = p - first;
    const char* pointAt = nullptr;
    std::int64_t leadingZeros = 0;  // after the point, before the first significant digit
    if (p != end && *p == '.') {
        pointAt = p++;
        const char* const fractionStart = p;
        if (integerDigits == 0) {
            while (p != end && *p == '0')
                ++p;
            leadingZeros = p - fractionStart;
            first = p;
        }
        for (; p != end && IsDigit(*p); ++p)
            take(*p);
        if (p == fractionStart)
            return false;
    }
    const char* const digitsEnd = p;
    std::int64_t written = 0;
    bool negativeExponent = false;
    bool hugeExponent = false;  // past 64 bits: no digit count can bring it back
    if (withExponent && p != end && *p == 'E') {
        ++p;
        negativeExponent = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        const char* const exponentStart = p;
        for (; p != end && IsDigit(*p); ++p) {
            hugeExponent |= __builtin_mul_overflow(written, 10, &written) ||
                            __builtin_add_overflow(written, *p - '0', &written);
        }
        if (p == exponentStart)
            return false;
        // Once past 64 bits the value has wrapped, possibly to -2^63, which has no negation.
        if (negativeExponent && !hugeExponent)
            written = -written;
    }
    if (p != end)
        return false;
    const std::int64_t significant =
        (digitsEnd - first) - (pointAt != nullptr && pointAt > first ? 1 : 0);
    if (significant == 0 || (hugeExponent && negativeExponent)) {
        out = BigAmount::Zero();
        return true;
    }
    if (hugeExponent) {
        out = negative ? -BigAmount::Infinity() : BigAmount::Infinity();
        return true;
    }
    double mantissa;
    if (significant <= 15) {
        // Both exact, so the quotient is the correctly rounded mantissa.
        mantissa = static_cast<double>(value) / kPow10[significant - 1];
    } else if (significant > 18 ||
               !LongDoubleDivision(value, static_cast<int>(significant), mantissa)) {
        // The significant digits as d...de-(n-1), read by the library's exact reader; on the
        // stack unless the text is unusually long.
        std::array<char, 64> local;
        std::string heap;
        const std::size_t size = static_cast<std::size_t>(significant) + 24;
        char* const digits = size <= local.size() ? local.data() : (heap.resize(size), heap.data());
        char* o = digits;
        for (const char* c = first; c != digitsEnd; ++c) {
            if (c != pointAt)
                *o++ = *c;
        }
        *o++ = 'e';
        *o++ = '-';
        o = std::to_chars(o, digits + size, significant - 1).ptr;
        std::from_chars(digits, o, mantissa);
    }
    const std::int64_t firstExponent = integerDigits > 0 ? integerDigits - 1 : -leadingZeros - 1;
    out = FromWide(negative ? -mantissa : mantissa,
                   WideExponent(written) + firstExponent + extraExponent);
    return true;
}

// Reads a 64-bit integer with an optional sign, the whole text.
bool ReadInt64(std::string_view text, std::int64_t& out) {
    std::size_t i = 0;
    if (!text.empty() && text[0] == '+')
        i = 1;
    if (i == text.size() || !(IsDigit(text[i]) || (i == 0 && text[i] == '-')))
        return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + i, end, out);
    return ec == std::errc() && ptr == end;
}

// "00" to "99", for writing two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

__extension__ typedef unsigned __int128 Wide;

// The 8 digits of v < 10^8 as characters in one word, the first in the lowest byte: split in
// halves of 4 digits, of 2, of 1, each step for every lane at once (the quotients by
// multiplying and shifting, exact at these sizes).
std::uint64_t EightDigits(std::uint32_t v) {
    std::uint64_t x = (v / 10000) | (std::uint64_t(v % 10000) << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;
    x = tens | ((x - tens * 10) << 8);
    return x + 0x3030303030303030ULL;
}

// Stores the 8 characters of a word made as above at out[0..8).
void Store(char* out, std::uint64_t chars) {
    if constexpr (std::endian::native == std::endian::big)
        chars = __builtin_bswap64(chars);
    std::memcpy(out, &chars, 8);
}

// The shortest digits of a mantissa, as characters: the first, then the next 16 in two words
// (in the order of EightDigits), zeros after the last of the `count`.
struct MantissaDigits {
    char first;
    std::uint64_t next[2];
    int count;

    // All 17 at out[0..17).
    void Put(char* out) const {
        out[0] = first;
        Store(out + 1, next[0]);
        Store(out + 9, next[1]);
    }
    // The 16 after the first k (1 ≤ k ≤ 16) at out[0..16): those there are, then zeros.
    void PutFrom(int k, char* out) const {
        const Wide both = ((Wide(next[1]) << 64) | next[0]) >> (8 * (k - 1));
        Store(out, static_cast<std::uint64_t>(both));
        Store(out + 8, static_cast<std::uint64_t>(both >> 64));
    }
};

// Of 10^16 ≤ value < 10^17.
MantissaDigits SeventeenDigits(std::uint64_t value, int count) {
    constexpr std::uint32_t k1e8 = 100000000;
    const auto high = static_cast<std::uint32_t>(value / k1e8);  // the first 9 digits
    const auto low = static_cast<std::uint32_t>(value % k1e8);
    return {
        static_cast<char>('0' + high / k1e8), {EightDigits(high % k1e8), EightDigits(low)}, count};
}

// The shortest digits d1 d2 ... dn of a mantissa 1 ≤ m < 10 that read back as m. Exact integer
// arithmetic: m is f × 2^-s with a 53-bit f, so for each length n the nearest n-digit decimal
// is c = round(p / 2^s) with p = f × 10^(n-1), and it reads back as m when it lies strictly
// inside m's rounding interval, (f ± 1/2) × 2^-s: when 2 × |c × 2^s - p| < 10^(n-1), a distance
// the low bits of p give. That interval is narrower than the steps of 15 digits, so one 15-digit
// decimal at most lies in it, and when one does, it is the shortest with its trailing zeros
// dropped; else 16 digits, else 17, which always do.
MantissaDigits ShortestDigits(double m) {
    constexpr std::uint64_t k1e14 = 100000000000000ULL;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m);
    constexpr std::uint64_t kHidden = std::uint64_t(1) << 52;
    const std::uint64_t f = (bits & (kHidden - 1)) | kHidden;
    if (f == kHidden) {
        // 1, 2, 4 or 8, whose interval is lopsided; one digit in any case.
        return SeventeenDigits(static_cast<std::uint64_t>(m) * (k1e14 * 100), 1);
    }
    const int s = 52 - (static_cast<int>((bits >> 52) & 0x7ff) - 1023);
    const std::uint64_t unit = std::uint64_t(1) << s, half = unit >> 1;
    const Wide p15 = Wide(f) * k1e14;
    const Wide p16 = Wide(f) * (k1e14 * 10);
    const Wide p17 = Wide(f) * (k1e14 * 100);
    auto nearest = [&](Wide p) { return static_cast<std::uint64_t>((p + half) >> s); };
    auto distance = [&](Wide p) {
        const std::uint64_t low = static_cast<std::uint64_t>(p) & (unit - 1);
        return low >= half ? unit - low : low;
    };
    const bool sixteen = 2 * distance(p16) < k1e14 * 10;
    std::uint64_t padded = sixteen ? nearest(p16) * 10 : nearest(p17);
    int n = sixteen ? 16 : 17;
    if (2 * distance(p15) < k1e14) {
        const std::uint64_t c15 = nearest(p15);
        padded = c15 * 100;
        // Up to 14 trailing zeros, counted in steps of 8, 4, 2 and 1.
        struct Step {
            int zeros;
            std::uint64_t power;
        };
        static constexpr Step kSteps[] = {{8, 100000000}, {4, 10000}, {2, 100}, {1, 10}};
        std::uint64_t c = c15;
        n = 15;
        for (const Step& step : kSteps) {
            if (c % step.power == 0) {
                c /= step.power;
                n -= step.zeros;
            }
        }
    }
    return SeventeenDigits(padded, n);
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
    if (_exponent > kMaxDoublePow10)
        return std::copysign(std::numeric_limits<double>::infinity(), _mantissa);
    if (_exponent < -(kMaxDoublePow10 + 30))
        return std::copysign(0.0, _mantissa);
    return ScaleByPow10(_mantissa, static_cast<int>(_exponent));
}

BigAmount BigAmount::MultiplyRare(BigAmount a, BigAmount b) {
    if (!std::isnormal(a._mantissa) || !std::isnormal(b._mantissa))
        return FromParts(a._mantissa * b._mantissa, 0);  // zero, infinities, NaN
    // The exponents ran out of range.
    const double product = a._mantissa * b._mantissa;
    std::int64_t e;
    if (__builtin_add_overflow(a._exponent, b._exponent, &e)
            ? (a._exponent > 0)
            : e == kMaxExponent && std::fabs(product) >= 10.0)
        return Raw(std::copysign(std::numeric_limits<double>::infinity(), product), kMaxExponent);
    return Zero();
}

BigAmount BigAmount::DivideRare(BigAmount a, BigAmount b) {
    if (!std::isnormal(a._mantissa) || !std::isnormal(b._mantissa))
        return FromParts(a._mantissa / b._mantissa, 0);  // zero, infinities, NaN
    const double quotient = a._mantissa / b._mantissa;
    std::int64_t e;
    if (__builtin_sub_overflow(a._exponent, b._exponent, &e) && a._exponent > 0)
        return Raw(std::copysign(std::numeric_limits<double>::infinity(), quotient), kMaxExponent);
    return Zero();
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
    // Up to 300, |m|^n fits a double: square and multiply there, nine fixed rounds without a
    // branch on the bits of the power. Each squaring doubles the relative error, so the result
    // is within about n units in the last place, which is what the base's own rounding already
    // allows for.
    if (magnitude <= 300) {
        double result = 1.0;
        double square = std::fabs(base._mantissa);
        std::uint64_t bits = magnitude;
        for (int round = 0; round < 9; ++round) {
            result *= (bits & 1) ? square : 1.0;
            square *= square;
            bits >>= 1;
        }
        // 1 ≤ result < 10^300: its decimal exponent, at most one too small.
        const int binary =
            static_cast<int>((std::bit_cast<std::uint64_t>(result) >> 52) & 0x7ff) - 1023;
        int shift = (binary * 78913) >> 18;
        double m = result * kInversePow10[shift];
        if (m >= 10.0) {
            m = result * kInversePow10[++shift];
        }
        if (m < 1.0) {  // rounding at a power of ten
            m = 1.0;
        }
        if (power < 0) {
            m = 10.0 / m;
            shift = -shift - 1;
            if (m >= 10.0) {
                m = 1.0;
                ++shift;
            }
        }
        if (base._mantissa < 0 && odd)
            m = -m;
        std::int64_t e;
        if (__builtin_mul_overflow(base._exponent, power, &e) ||
            __builtin_add_overflow(e, static_cast<std::int64_t>(shift), &e)) {
            const bool large = (base._exponent > 0) == (power > 0);
            if (!large)
                return Zero();
            return Raw(std::copysign(std::numeric_limits<double>::infinity(), m), kMaxExponent);
        }
        if (e < kMinExponent)
            return Zero();
        return Raw(m, e);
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
    char* const begin = out.data();
    char* p = begin;
    auto put = [&p](std::string_view s) {
        for (char c : s)
            *p++ = c;
    };
    if (!std::isfinite(_mantissa) || _mantissa == 0.0 ||
        _exponent <= std::numeric_limits<std::int64_t>::min() + 1) [[unlikely]] {
        if (std::isnan(_mantissa))
            put("NaN");
        else if (std::isinf(_mantissa))
            put(_mantissa > 0 ? "Infinity" : "-Infinity");
        else
            put("0");
        *p = '\0';
        return static_cast<std::size_t>(p - begin);
    }
    // The digits are stored 8 or 16 at a time whatever their number, past the end of the text
    // where it is shorter, to be written over: the text never reaches past 40 characters, nor
    // these stores past 35.
    const MantissaDigits digits = ShortestDigits(std::fabs(_mantissa));
    const int count = digits.count;
    *p = '-';
    p += _mantissa < 0;
    const std::int64_t exponent = _exponent;
    // The general numeric form of the double from 10^-6 to below 10^21: plain digits unless the
    // point would stand past the significant digits shown (at least 15) or more than 3 zeros
    // would follow it. Else mantissa, "E", exponent.
    const bool general = exponent >= -6 && exponent <= 20;
    const int point = general ? static_cast<int>(exponent) + 1 : 0;
    const bool plain = general && point <= std::max(count, 15) && point >= -3;
    if (plain && point <= 0) [[unlikely]] {
        put("0.");
        for (int i = point; i < 0; ++i)
            *p++ = '0';
        digits.Put(p);
        p += count;
        *p = '\0';
        return static_cast<std::size_t>(p - begin);
    }
    if (plain) {
        // The digits up to the point, which may take some of the zeros after them; then the
        // point and the rest, if any.
        digits.Put(p);
        if (point < count) {
            p[point] = '.';
            digits.PutFrom(point, p + point + 1);
            p += count + 1;
        } else {
            p += point;
        }
    } else {
        // Mantissa, "E", exponent: its sign always, its digits as few as it takes, though at
        // least two in the general form ("1E-05", "1E+15" but "1.5E-7").
        p[0] = digits.first;
        p[1] = '.';
        Store(p + 2, digits.next[0]);
        Store(p + 10, digits.next[1]);
        p += count > 1 ? count + 1 : 1;
        p[0] = 'E';
        p[1] = exponent < 0 ? '-' : '+';
        p += 2;
        const std::uint64_t magnitude = exponent < 0 ? 0 - static_cast<std::uint64_t>(exponent)
                                                     : static_cast<std::uint64_t>(exponent);
        if (magnitude < 1000) [[likely]] {
            // Three digits in a word, the first in the lowest byte, less the leading zeros.
            const auto m = static_cast<std::uint32_t>(magnitude);
            const std::uint32_t r = m % 100;
            const std::uint64_t three =
                static_cast<std::uint64_t>('0' + m / 100) |
                static_cast<std::uint64_t>(static_cast<unsigned char>(kDigitPairs[2 * r])) << 8 |
                static_cast<std::uint64_t>(static_cast<unsigned char>(kDigitPairs[2 * r + 1]))
                    << 16;
            const int length = m >= 100 ? 3 : m >= 10 || general ? 2 : 1;
            Store(p, three >> (8 * (3 - length)));
            p += length;
        } else {
            p = std::to_chars(p, begin + kMaxTextLength - 1, magnitude).ptr;
        }
    }
    *p = '\0';
    return static_cast<std::size_t>(p - begin);
}

std::string BigAmount::ToString() const {
    // Written in place: one allocation, no copy.
    std::string text(kMaxTextLength - 1, '\0');
    text.resize(WriteText(std::span<char, kMaxTextLength>(text.data(), kMaxTextLength)));
    return text;
}

BigAmount BigAmount::FromText(std::string_view text) {
    BigAmount amount;
    const std::size_t split = text.find('e');
    if (split == std::string_view::npos) {
        if (text == "NaN")
            return NaN();
        if (text == "Infinity")
            return Infinity();
        if (text == "-Infinity")
            return -Infinity();
        if (!ReadDecimal(text, true, 0, amount))
            Refuse(text);
        return amount;
    }
    std::int64_t exponent = 0;
    if (!ReadInt64(text.substr(split + 1), exponent) ||
        !ReadDecimal(text.substr(0, split), false, exponent, amount))
        Refuse(text);
    return amount;
}

}  // namespace game

namespace game {

BigAmount BigAmount::FromContentText(std::string_view text) {
    BigAmount amount;
    try {
        amount = FromText(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("Invalid argument: " + engine::Shown(text));
    }
    if (!amount.IsFinite()) {
        throw std::invalid_argument("'" + engine::Shown(text) +
                                    "' is not an amount content may give: it must be finite");
    }
    return amount;
}

}  // namespace game
