/*
 * Turns a completed simple mission into a tips pickup. The constructor subscribes to the mission
 * manager, and each completion goes through `TrySpawnCollectable`, which has the factory create
 * the pickup, sends it hopping to the waypoint and then announces it. `Remove` ends the
 * subscription.
 */
#include "game/economy/collectable_service.h"

#include "engine/core/random.h"
#include "game/city/game_factory.h"
#include "game/city/mission_manager.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/economy/pickups.h"

namespace game {

CollectableService::CollectableService(MissionManager* missionManager, GameFactory* gameFactory)
    : _gameFactory(gameFactory), _missionManager(missionManager) {
    if (_missionManager) {
        _missionCompleted = _missionManager->OnSimpleMissionCompleted.Subscribe(
            [this](SimpleMission& mission, const MissionResult& result) {
                TrySpawnCollectable(mission, result);
            });
    }
}

void CollectableService::Remove() { _missionCompleted.Reset(); }

void CollectableService::TrySpawnCollectable(SimpleMission& mission,
                                             const MissionResult& missionResult) {
    MissionPoint* point = mission.MissionPoint.Get();
    Waypoint* waypoint = point ? point->Waypoint.Get() : nullptr;
    // A waypoint holds a single link, which a second pickup would overwrite while the first still
    // lies there.
    if (!missionResult.IsSuccess || !waypoint || waypoint->ContainedCollectable)
        return;
    const PoliceCar* car = mission.PoliceCar.Get();
    PoliceStation* station = car ? car->PoliceStation.Get() : nullptr;
    if (!station)
        return;
    // With a chance of 0.3, a draw of 0.25 goes on to spawn and a draw of 0.4 drops nothing.
    if (engine::Random::Value() > station->GetTipsChance())
        return;
    Tips& tips = _gameFactory->CreateTips(*point, *station);
    tips.PlayJumpAnimation(waypoint->GetTransform().Position());
    OnCollectableSpawned.Raise(tips);
}

}  // namespace game
