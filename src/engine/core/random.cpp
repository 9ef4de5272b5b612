/*
 * Expands one seed into four words of state and draws integers and floats from that single
 * sequence, so the order of calls decides what each gets. Random reaches whichever generator
 * SetCurrent last stored, through a pointer it does not own.
 */
#include "engine/core/random.h"

#include <stdexcept>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

RandomGenerator* g_current = nullptr;

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    // SplitMix advances the local seed and maps distinct inputs to distinct words, so even seed 0
    // avoids the all-zero state xoshiro could never leave.
    for (auto& word : _s)
        word = SplitMix(seed);
}

std::uint64_t RandomGenerator::NextBits() {
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    // Draws nothing, so the sequence stays where it was.
    if (max <= min)
        return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased for every span.
    std::uint64_t x = NextBits() >> 32;
    std::uint64_t m = x * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span % span);
        while (low < threshold) {
            x = NextBits() >> 32;
            m = x * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    // The high half is the offset: Range(10, 16) with x = 2^31 + 1 gives m = 3 * 2^32 + 6, hence
    // 13.
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float RandomGenerator::Value() {
    // 24 bits over 2^24 - 1 steps reaches 1 exactly.
    constexpr float kSteps = 16777215.0f;
    return static_cast<float>(NextBits() >> 40) / kSteps;
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

RandomGenerator& Random::Current() {
    // No stand-in generator: numbers drawn outside a running engine would not repeat with the
    // seed.
    if (!g_current)
        throw std::logic_error("no engine is running: there are no random numbers");
    return *g_current;
}

void Random::SetCurrent(RandomGenerator* generator) {
    // Null makes Current throw again.
    g_current = generator;
}

}  // namespace engine
