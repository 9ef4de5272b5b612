#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class StaticDataProvider;

// Faults of a built city that no single field shows: a level without districts, a district
// without a station or mission points, and a station whose cost or income at its last level
// is not finite (a growth factor above about 2.42 overflows the float power, and an infinite
// amount would then be saved). One message per fault, naming the object.
std::vector<std::string> CheckCity(const std::vector<engine::GameObject*>& roots);

// The static data a city needs as a whole: at least one extra mission client.
std::vector<std::string> CheckCityStaticData(const StaticDataProvider& staticData);

}  // namespace game
