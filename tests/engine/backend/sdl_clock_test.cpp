#include "engine/backend/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

// A window that stalls (dragged, covered, a slow disk) must not make the city jump: the frame
// after the stall counts at most 0.1 s.
TEST(SdlClock, AStalledFrameCountsAtMostATenthOfASecond) {
    SdlClock clock(91, false);
    double delta = 0;
    ASSERT_TRUE(clock.NextFrame(delta));
    EXPECT_DOUBLE_EQ(delta, 1.0 / 91);  // the first frame has nothing before it
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(clock.NextFrame(delta));
    EXPECT_DOUBLE_EQ(delta, SdlClock::kMaxFrameTime);
}

// With a fixed step every frame reports the same time, stall or not, so a windowed run of a
// test repeats.
TEST(SdlClock, AFixedStepReportsTheFramePeriodWhateverPassed) {
    SdlClock clock(91, true);
    double delta = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(clock.NextFrame(delta));
        EXPECT_DOUBLE_EQ(delta, 1.0 / 91);
        if (i == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

}  // namespace
}  // namespace engine
