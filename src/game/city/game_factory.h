#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "game/data/enumerations.h"

namespace kelvo {
class IDependencyContainer;
class IResourceProvider;
}  // namespace kelvo

namespace game {

class ExtraMission;
class Gems;
class MissionPoint;
class PoliceCar;
class PoliceStation;
class SimpleMission;
class Tips;
class Waypoint;

// Makes the city's moving and short-lived things: cars from templates and missions. Lives for
// the process; it looks up the scene's services in the container at each call, so what it
// makes is wired to the scene loaded now.
class GameFactory : public kelvo::IService {
public:
    // Followed by the station type's enumerator name: "Prefabs/PoliceCars/PoliceCarSwat".
    static constexpr std::string_view PoliceCarPath = "Prefabs/PoliceCars/PoliceCar";
    static constexpr std::string_view ExtraMissionPoliceCarPath =
        "Prefabs/PoliceCars/ExtraMissionPoliceCar";
    static constexpr std::string_view TipsPath = "ScriptableObjects/ObjectPoolData/Tips";
    static constexpr std::string_view GemsPoolDataPath = "ScriptableObjects/ObjectPoolData/Gems";

    GameFactory(kelvo::IResourceProvider* resourceProvider,
                kelvo::IDependencyContainer* dependencyContainer);
    using Constructors =
        kelvo::Constructors<kelvo::Ctor<kelvo::IResourceProvider, kelvo::IDependencyContainer>>;

    void Remove() override {}

    static std::string PoliceCarTemplatePath(PoliceStationType policeStationType);

    // A car of the station's type, standing on `waypoint`. A missing template is an error.
    PoliceCar& CreatePoliceCar(PoliceStationType policeStationType, Waypoint* waypoint,
                               PoliceStation* policeStation);
    // The extra mission's car, at district 0's station start; null in a city without
    // districts.
    PoliceCar* CreateExtraMissionPoliceCar();
    // A started simple mission of one of the six simple types.
    std::shared_ptr<SimpleMission> CreateSimpleMission(MissionPoint* missionPoint);
    // A started extra mission for a random client; null when there are no clients.
    std::shared_ptr<ExtraMission> CreateExtraMission(MissionPoint* missionPoint);

    // Pooled pickups (game_factory_pickups.cpp), placed at the mission point and constructed
    // with this scene's services; the scene's pools must hold their descriptions.
    Tips& CreateTips(MissionPoint& missionPoint, PoliceStation& policeStation);
    Gems& CreateGems(MissionPoint& missionPoint);

private:
    PoliceCar& ConstructCar(PoliceCar& car, Waypoint* waypoint, PoliceStation* policeStation);

    kelvo::IResourceProvider* _resourceProvider;
    kelvo::IDependencyContainer* _dependencyContainer;
};

}  // namespace game
