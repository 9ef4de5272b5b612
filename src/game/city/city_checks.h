#pragma once

#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class StaticDataProvider;

// How the content checks name a place: "A/B/C" for an object, and "object 'A/B', component X"
// for a component of it.
std::string PathOf(const engine::GameObject& object);
std::string Where(const engine::Component& component, const char* className);

// Faults of a built city that no single field shows: a level without districts or whose
// criminals are not listed in the order of their chain (NextCriminalData), a district
// without a station or mission points, and a station whose cost or income at its last level
// is not finite (a growth factor above about 2.42 overflows the float power, and an infinite
// amount would then be saved), and a camera whose inertia is outside 0 to 0.99 (at 1 or more
// a drag no longer moves it). One message per fault, naming the object.
std::vector<std::string> CheckCity(const std::vector<engine::GameObject*>& roots);

// The static data a city needs as a whole: at least one extra mission client.
std::vector<std::string> CheckCityStaticData(const StaticDataProvider& staticData);

}  // namespace game
