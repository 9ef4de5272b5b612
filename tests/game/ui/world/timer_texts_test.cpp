/*
 * Checks that the cooldown and active-time texts cut the same float to the same whole minutes and
 * seconds, and differ only in form: m and s against a colon.
 */
#include "game/ui/world/timer_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(TimerTexts, TruncateToWholeSecondsWithoutLeadingZeros) {
    struct Case {
        float seconds;
        const char* cooldown;
        const char* active;
    };
    // Minutes do not carry into hours, so 3600 gives 60m0s. Fractions are cut: 59.9 gives 59
    // seconds.
    const Case cases[] = {
        {61.5f, "1m1s", "1:1"},
        {65.0f, "1m5s", "1:5"},
        {59.9f, "0m59s", "0:59"},
        {0.0f, "0m0s", "0:0"},
        {0.99f, "0m0s", "0:0"},
        {600.0f, "10m0s", "10:0"},
        {3599.5f, "59m59s", "59:59"},
        {3600.0f, "60m0s", "60:0"},
        // A timer that ran past zero by a frame shows zero, not "-1m59s".
        {-0.01f, "0m0s", "0:0"},
        {std::numeric_limits<float>::quiet_NaN(), "0m0s", "0:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CooldownText(c.seconds), c.cooldown);
        EXPECT_EQ(ActiveTimeText(c.seconds), c.active);
    }
}

}  // namespace
}  // namespace game
