#pragma once

#include "engine/core/event.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "game/city/mission.h"

namespace game {

class GameFactory;
class ICollectable;
class MissionManager;

// Drops tips after successful simple missions: one pickup at most per waypoint, with the
// car's station's tips chance.
class CollectableService : public kelvo::IService {
public:
    CollectableService(MissionManager* missionManager, GameFactory* gameFactory);
    using Constructors = kelvo::Constructors<kelvo::Ctor<MissionManager, GameFactory>>;

    // Raised with every pickup spawned.
    engine::Event<ICollectable&> OnCollectableSpawned;

    void Remove() override;
    void TrySpawnCollectable(SimpleMission& mission, const MissionResult& missionResult);

private:
    GameFactory* _gameFactory;
    MissionManager* _missionManager;
    // Ends itself: the scene's removal takes the mission manager away before this service.
    engine::Event<SimpleMission&, const MissionResult&>::Subscription _missionCompleted;
};

}  // namespace game
