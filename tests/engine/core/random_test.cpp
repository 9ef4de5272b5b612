/*
 * Checks the random generator by itself and the static Random and Time calls that stand in front
 * of an engine. The generator tests fix a seed, so a failure repeats on the next run. The facade
 * test puts its own generator in place through shared static state and has to take it out again,
 * because the last test depends on no engine running.
 */
#include "engine/core/random.h"

#include "engine/core/time.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace engine {
namespace {

TEST(RandomGenerator, SameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
    RandomGenerator a(42), b(42), c(43);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 100; ++i) {
        fromA.push_back(a.Range(0, 1000));
        fromB.push_back(b.Range(0, 1000));
        fromC.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
}

TEST(RandomGenerator, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    struct Case {
        int min, max;
    };
    // The third-last bound is written as a sum because 2147483648 does not fit an int. That case
    // spans 4294967295 values, more than an int holds, so the span is worked out in long long.
    const Case cases[] = {{0, 1}, {0, 6}, {-3, 3}, {-2147483647 - 1, 2147483647}, {10, 13}};
    RandomGenerator random(7);
    for (const Case& c : cases) {
        const long long span = static_cast<long long>(c.max) - c.min;
        // Coverage is tracked for spans up to 16, where 2000 draws all but surely reach each
        // value; for wider ones the vector stays empty and just the bounds are checked.
        std::vector<bool> seen(span <= 16 ? static_cast<std::size_t>(span) : 0, false);
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            if (!seen.empty())
                seen[static_cast<std::size_t>(v - c.min)] = true;
        }
        for (bool s : seen)
            EXPECT_TRUE(s) << "range [" << c.min << ", " << c.max << ")";
    }
}

TEST(RandomGenerator, EmptyOrReversedIntegerRangeGivesMin) {
    RandomGenerator random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(RandomGenerator, FloatsStayInsideClosedRangesAndSpreadEvenly) {
    RandomGenerator random(3);
    std::array<int, 10> buckets{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A draw of exactly 1.0 is allowed and would give index 10, so it is counted in the last
        // bucket.
        ++buckets[static_cast<std::size_t>(std::min(v * 10.0f, 9.0f))];
        const float r = random.Range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 4.0f);
    }
    for (int count : buckets) {
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100) << "a bucket far from a tenth: bias";
    }
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, FacadeUsesTheInstalledGenerator) {
    RandomGenerator installed(99), twin(99);
    Random::SetCurrent(&installed);
    const int drawn = Random::Range(0, 1 << 30);
    // Uninstalled before the local generator goes out of scope, so no later draw reaches a dead
    // object.
    Random::SetCurrent(nullptr);
    EXPECT_EQ(drawn, twin.Range(0, 1 << 30));
}

// Without an engine there is no stand-in: an unseeded draw or a default clock would make a
// seeded run differ from its repeat.
TEST(Facades, WithoutAnEngineTimeAndRandomNumbersAreErrors) {
    // With an engine running the calls below could succeed, so the test stops here instead of
    // reporting misleading failures.
    ASSERT_FALSE(Engine::IsRunning());
    EXPECT_THROW(Random::Value(), std::logic_error);
    EXPECT_THROW(Random::Range(0, 10), std::logic_error);
    EXPECT_THROW(Time::DeltaTime(), std::logic_error);
    EXPECT_THROW(Time::FrameCount(), std::logic_error);
}

}  // namespace
}  // namespace engine
