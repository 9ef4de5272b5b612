#pragma once

#include <cstdint>

namespace engine {

// Seeded generator (xoshiro256**): the same seed gives the same numbers on every machine.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextBits();

    // Uniform integer in [min, max); an empty range gives min.
    int Range(int min, int max);
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);

private:
    std::uint64_t _s[4];
};

// The engine's generator, as game code reaches it.
class Random {
public:
    static int Range(int min, int max) { return Current().Range(min, max); }
    static float Value() { return Current().Value(); }
    static float Range(float min, float max) { return Current().Range(min, max); }

    // The running engine's generator; throws when no engine runs.
    static RandomGenerator& Current();
    static void SetCurrent(RandomGenerator* generator);
};

}  // namespace engine
