/*
 * Makes police cars and missions on demand and hands each the services it works with. Cars are
 * instances of templates loaded by path, and both kinds pass through ConstructCar; missions are
 * shared objects, started before they are returned. The container is asked at each call and not in
 * the constructor, so the factory can be built before the level is registered.
 */
#include "game/city/game_factory.h"

#include <stdexcept>

#include "engine/core/random.h"
#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/city/mission_manager.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/waypoint_path_builder.h"
#include "game/data/static_data_provider.h"

namespace game {

GameFactory::GameFactory(kelvo::IResourceProvider* resourceProvider,
                         kelvo::IDependencyContainer* dependencyContainer)
    : _resourceProvider(resourceProvider), _dependencyContainer(dependencyContainer) {}

std::string GameFactory::PoliceCarTemplatePath(PoliceStationType policeStationType) {
    // The type's name is joined straight onto the prefix, so any separator must be part of
    // PoliceCarPath, and a type whose name changes needs its template moved to match.
    return std::string(PoliceCarPath) + std::string(engine::EnumName(policeStationType));
}

PoliceCar& GameFactory::CreatePoliceCar(PoliceStationType policeStationType, Waypoint* waypoint,
                                        PoliceStation* policeStation) {
    PoliceCar& car =
        _resourceProvider->LoadInstance<PoliceCar>(PoliceCarTemplatePath(policeStationType));
    return ConstructCar(car, waypoint, policeStation);
}

PoliceCar* GameFactory::CreateExtraMissionPoliceCar() {
    Level* level = _dependencyContainer->Single<Level>();
    // The car belongs to the first district's station and starts from its waypoint. Everything is
    // tested before the template is loaded, so a null result leaves no unused car in the scene.
    if (!level || level->Districts.empty() || !level->Districts.front())
        return nullptr;
    PoliceStation* station = level->Districts.front()->PoliceStation.Get();
    if (!station)
        return nullptr;
    PoliceCar& car = _resourceProvider->LoadInstance<PoliceCar>(ExtraMissionPoliceCarPath);
    return &ConstructCar(car, station->InitialWaypoint(), station);
}

PoliceCar& GameFactory::ConstructCar(PoliceCar& car, Waypoint* waypoint,
                                     PoliceStation* policeStation) {
    car.Construct(_dependencyContainer->Single<MissionManager>(),
                  _dependencyContainer->Single<WaypointPathBuilder>(), waypoint, policeStation,
                  _dependencyContainer->Single<Level>());
    return car;
}

namespace {

// Missions' timers belong to the scene: they run through the level's runner when there is a
// level, so that they stop with it.
kelvo::ICoroutineRunner* MissionRunner(kelvo::IDependencyContainer& container) {
    // The level is looked up anew for each mission; the container's own runner serves only when
    // there is no level.
    if (Level* level = container.Single<Level>())
        return &level->CoroutineRunner();
    return container.Single<kelvo::ICoroutineRunner>();
}

}  // namespace

std::shared_ptr<SimpleMission> GameFactory::CreateSimpleMission(MissionPoint* missionPoint) {
    constexpr int count = static_cast<int>(std::size(kSimpleMissionTypes));
    // Relies on Range leaving out its upper bound: with a count of 3 the index must be 0, 1 or 2.
    const MissionType type =
        kSimpleMissionTypes[static_cast<std::size_t>(engine::Random::Range(0, count))];
    auto mission =
        std::make_shared<SimpleMission>(missionPoint, type, MissionRunner(*_dependencyContainer),
                                        _dependencyContainer->Single<IWorldUIFactory>(), this);
    // Started only once a shared_ptr owns the mission; shared_from_this, for one, does not work
    // inside a constructor.
    mission->Start();
    return mission;
}

std::shared_ptr<ExtraMission> GameFactory::CreateExtraMission(MissionPoint* missionPoint) {
    StaticDataProvider* staticData = _dependencyContainer->Single<StaticDataProvider>();
    // Callers must expect null here, unlike from CreateSimpleMission, which always returns a
    // mission.
    if (!staticData || staticData->ExtraMissionDataList().empty())
        return nullptr;
    const auto& clients = staticData->ExtraMissionDataList();
    // Each call draws from the whole list, so the same client can come up twice in a row.
    const ExtraMissionData* client = clients[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(clients.size())))];
    auto mission = std::make_shared<ExtraMission>(
        missionPoint, MissionType::None, MissionRunner(*_dependencyContainer),
        _dependencyContainer->Single<IWorldUIFactory>(), this,
        _dependencyContainer->Single<IMoneyEarnAnimationService>(), client,
        _dependencyContainer->Single<Level>(), _dependencyContainer->Single<kelvo::IAudioPlayer>());
    mission->Start();
    return mission;
}

}  // namespace game
