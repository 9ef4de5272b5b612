// A frame of an end-game city: four districts, every station at its last level, 44 cars each
// driving a route to a random waypoint and on to the next as soon as it arrives.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

#include "engine/core/random.h"
#include "game/city/city_world.h"

namespace {

using namespace game;

// The order matters: progress is saved first, the level loaded on top of it, and the waypoints and
// movers gathered only once the level is initialized.
void BM_FrameOfFortyFourCarsDriving(benchmark::State& state) {
    testing::CityWorld world;
    world.Save([](ProgressService& p) {
        const PoliceStationType types[] = {PoliceStationType::Classic, PoliceStationType::Motorcycle,
                                           PoliceStationType::Jeep, PoliceStationType::Swat};
        for (int d = 0; d < 4; ++d) {
            p.SetDistrictUnlocked(d);
            p.SetPoliceStationLevel(types[d], 100);
            p.SetPoliceStationStarsCount(engine::EnumName(types[d]), 10);
        }
    });
    Level& level = world.Load("City4");
    level.Initialize();
    std::vector<Waypoint*> waypoints;
    for (const auto& district : level.Districts) {
        for (const auto& w : district->AttachedWaypoints)
            waypoints.push_back(w.Get());
    }
    // The fixed seed gives every run the same sequence of draws. A draw excludes nothing, so a car
    // may get a waypoint that another car is already heading for.
    engine::RandomGenerator random(7);
    std::vector<MoveByWaypoints*> movers;
    for (const auto& district : level.Districts) {
        for (const auto& car : district->PoliceStation->PoliceCars())
            movers.push_back(&car->Mover());
    }
    if (movers.size() != 44)
        throw std::logic_error("the end-game city should hold 44 cars");
    auto next = [&](MoveByWaypoints& mover) {
        mover.MoveToWaypoint(
            waypoints[static_cast<std::size_t>(random.Range(0, static_cast<int>(waypoints.size())))]);
    };
    for (MoveByWaypoints* mover : movers) {
        // The mover is captured by value because the loop variable ends with each pass; next
        // outlives all frames run here. Subscribing before the first move means no arrival can go
        // unanswered.
        mover->OnMovingCompleted.Add([&next, mover] { next(*mover); });
        next(*mover);
    }
    world.RunFrames(91);
    for (auto _ : state)
        world.engine->Frame(world.engine->FixedDeltaTime());
    // Taken after the last timed frame, as a check on the load: a count far below 44 would mean
    // lighter frames than the name promises.
    int moving = 0;
    for (MoveByWaypoints* mover : movers)
        moving += mover->IsMoving() ? 1 : 0;
    state.counters["cars_moving"] = moving;
}
BENCHMARK(BM_FrameOfFortyFourCarsDriving)->Unit(benchmark::kMicrosecond);

}  // namespace
