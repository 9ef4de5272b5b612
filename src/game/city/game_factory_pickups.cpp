/*
 * Takes tips and gems pickups from the scene's object pools and readies them at a mission point.
 * Both creators share one template, which loads the pool's description, asks the pool service for
 * an object, checks its kind and moves it into place; the creator then passes it the scene's
 * services through Construct. A description, pool service or pickup of the right kind that cannot
 * be had ends in a logic_error, so the returned reference always names a real pickup.
 */
#include <stdexcept>
#include <string>

#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"
#include "framework/services/object_pool_service.h"
#include "framework/services/resource_provider.h"
#include "game/city/city_views.h"
#include "game/city/game_factory.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/economy/pickups.h"

namespace game {

namespace {

template <typename T>
T& TakePickup(kelvo::IResourceProvider& resources, kelvo::IDependencyContainer& container,
              std::string_view path, MissionPoint& missionPoint) {
    const auto* data = resources.Load<kelvo::ObjectPoolData>(path);
    if (!data)
        throw std::logic_error("no object pool description at '" + std::string(path) + "'");
    auto* pools = container.Single<kelvo::IObjectPoolService>();
    if (!pools)
        throw std::logic_error("pickups need the scene's object pool service");
    kelvo::PooledObject& pooled = pools->GetPooledObject(data);
    // The pool hands out the base type, so this cast ties the path to T: objects of another kind
    // under TipsPath end in the throw below.
    T* pickup = dynamic_cast<T*>(&pooled);
    if (!pickup)
        throw std::logic_error("the pool at '" + std::string(path) + "' holds no pickup of its kind");
    // Moved before the caller runs Construct, which therefore finds the pickup at its point.
    pickup->GetTransform().SetPosition(missionPoint.GetTransform().Position());
    return *pickup;
}

}  // namespace

Tips& GameFactory::CreateTips(MissionPoint& missionPoint, PoliceStation& policeStation) {
    Tips& tips = TakePickup<Tips>(*_resourceProvider, *_dependencyContainer, TipsPath, missionPoint);
    tips.Construct(&missionPoint, &policeStation, _dependencyContainer->Single<IWorldUIFactory>(),
                   _dependencyContainer->Single<Level>(),
                   _dependencyContainer->Single<IMoneyEarnAnimationService>(),
                   _dependencyContainer->Single<kelvo::IAudioPlayer>());
    return tips;
}

Gems& GameFactory::CreateGems(MissionPoint& missionPoint) {
    Gems& gems =
        TakePickup<Gems>(*_resourceProvider, *_dependencyContainer, GemsPoolDataPath, missionPoint);
    gems.Construct(&missionPoint, _dependencyContainer->Single<IWorldUIFactory>(),
                   _dependencyContainer->Single<kelvo::IAudioPlayer>(),
                   _dependencyContainer->Single<IMoneyEarnAnimationService>(),
                   _dependencyContainer->Single<Level>());
    return gems;
}

}  // namespace game
