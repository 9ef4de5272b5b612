#pragma once

// A composed test city for the mission and gameplay state tests: three districts in a chain,
// two mission points each, the first station paying 8 a mission at level 0. The
// station-opening state is kept out of the way: stations are opened by hand, as its popup
// would.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/city/mission_manager.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "support/city_harness.h"

namespace game::testing {

constexpr float kFrame = 1.0f / 91.0f;

// One engine at a time: each case makes its own city.
class TestCity {
public:
    // `openingAllowed`: a fresh first district leads into the station-opening state.
    explicit TestCity(std::uint64_t seed = 1, bool openingAllowed = false)
        : city({std::string(SIREN_TEST_DATA_DIR) + "/city"}, "City", seed) {
        city.Level().SetPoliceStationOpeningAllowed(openingAllowed);
        city.Initialize();
    }

    District& District0() const { return *city.Level().Districts.at(0); }
    PoliceStation& Station0() const { return *District0().PoliceStation; }
    MissionPoint& Point(int i) const { return *District0().MissionPoints.at(i); }
    MissionManager& Manager() const { return city.Missions(); }
    PoliceCar& Car() const { return *Station0().PoliceCars().at(0); }

    std::shared_ptr<Mission> MissionAt(int point) {
        return Manager().ImplementSimpleMissionOnPoint(Point(point));
    }
    // Runs frames until `done` or `seconds` of game time have passed; false on timeout.
    template <typename F>
    bool RunUntil(F done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done())
                return true;
            city.RunFrames(1);
        }
        return done();
    }

    template <typename T>
    static std::vector<T*> Live() {
        std::vector<T*> live;
        for (T* t : engine::SceneManager::Current().FindObjectsOfType<T>())
            live.push_back(t);
        return live;
    }

    siren::testing::CityHarness city;
};

}  // namespace game::testing
