#include "game/ui/world/timer_texts.h"

#include <cmath>
#include <cstdint>

namespace game {

namespace {

std::int64_t WholeSeconds(float seconds) {
    // Truncated, as the clocks show it; a huge time is clamped rather than overflowing the
    // conversion.
    if (!(seconds > 0))
        return 0;
    if (seconds >= 9.0e15f)
        return 9'000'000'000'000'000;
    return static_cast<std::int64_t>(std::trunc(seconds));
}

std::string MinutesAndSeconds(float seconds, const char* between, const char* after) {
    const std::int64_t t = WholeSeconds(seconds);
    return std::to_string(t / 60) + between + std::to_string(t % 60) + after;
}

}  // namespace

std::string CooldownText(float seconds) { return MinutesAndSeconds(seconds, "m", "s"); }

std::string ActiveTimeText(float seconds) { return MinutesAndSeconds(seconds, ":", ""); }

}  // namespace game
