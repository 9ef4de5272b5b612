#pragma once

#include <string>

namespace game {

// The booster popups' clocks. Both truncate to whole seconds and print minutes and seconds
// without leading zeros; negative or not-a-number times read as 0.
//   CooldownText(61.5) == "1m1s"   (the offer's "{0}m{1}s")
//   ActiveTimeText(65) == "1:5"    (the running booster's "{0}:{1}")
std::string CooldownText(float seconds);
std::string ActiveTimeText(float seconds);

}  // namespace game
