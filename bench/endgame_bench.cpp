// The city at the end of a level: four districts, every station at its maximum level (44 cars),
// a mission for every car and their markers, headless at the normal frame time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission_manager.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/data/progress_service.h"
#include "support/city_harness.h"

namespace {

std::unique_ptr<siren::testing::CityHarness> EndGameCity() {
    auto city = std::make_unique<siren::testing::CityHarness>(
        std::vector<std::filesystem::path>{std::string(SIREN_TEST_DATA_DIR) + "/city",
                                           std::string(SIREN_BENCH_DATA_DIR) + "/endgame"},
        "EndGame", 3, [](game::ProgressService& progress) {
            for (int id = 0; id < 4; ++id)
                progress.SetDistrictUnlocked(id);
            for (game::PoliceStationType type :
                 {game::PoliceStationType::Classic, game::PoliceStationType::Motorcycle,
                  game::PoliceStationType::Jeep, game::PoliceStationType::Swat}) {
                progress.SetPoliceStationLevel(type, 100);
                progress.SetPoliceStationStarsCount(engine::EnumName(type), 10);
            }
        });
    city->Initialize();
    city->Patrol();
    if (city->Level().GetAllPoliceCarsCount() != 44)
        throw std::logic_error("the end-game city should hold 44 cars");
    // A mission at every point, one for every car, and a new one wherever one ends, so the
    // load stays at a mission per car.
    game::MissionManager& missions = city->Missions();
    for (const auto& district : city->Level().Districts) {
        for (const auto& point : district->MissionPoints)
            missions.ImplementSimpleMissionOnPoint(*point);
    }
    missions.OnSimpleMissionCompleted.Add(
        [&missions](game::SimpleMission& mission, const game::MissionResult&) {
            if (game::MissionPoint* point = mission.MissionPoint.Get())
                missions.ImplementSimpleMissionOnPoint(*point);
        });
    city->Advance(2);
    return city;
}

// One frame of the running end-game city: cars driving and executing, missions' timers,
// markers following the camera, missions ending and new ones made.
void BM_EndGameCityFrame(benchmark::State& state) {
    auto city = EndGameCity();
    engine::Engine& engine = city->Engine();
    const double dt = engine.FixedDeltaTime();
    for (auto _ : state)
        engine.Frame(dt);
    state.counters["missions"] = city->Missions().ActiveSimpleMissionsCount();
    state.counters["cars"] = city->Level().GetAllPoliceCarsCount();
}
BENCHMARK(BM_EndGameCityFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An hour of game time of that city, as wall time.
void BM_EndGameCityHour(benchmark::State& state) {
    auto city = EndGameCity();
    engine::Engine& engine = city->Engine();
    const double dt = engine.FixedDeltaTime();
    const auto frames = static_cast<std::int64_t>(3600 / dt);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < frames; ++i)
            engine.Frame(dt);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_EndGameCityHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
