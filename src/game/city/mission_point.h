#pragma once

#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace kelvo {
class IAudioPlayer;
}

namespace game {

class ExtraMission;
class GameFactory;
class Mission;
class ProgressService;
class SimpleMission;
class StaticDataProvider;
class Waypoint;

// The building at a mission point (or a booster house): its colour tells what happens there.
class House : public engine::Component {
public:
    // Finds the renderers of its object tree.
    void Construct();
    // The first material slot of every renderer found. The first tint keeps the renderers' own
    // materials, for RestoreMaterials.
    void SetRendererMaterial(engine::Material* material);
    // Every renderer back to the materials it had before the first tint: its walls, roof and
    // windows each in their own colour again. Nothing to do before a tint.
    void RestoreMaterials();

    static void DeclareFields(auto&) {}

private:
    struct Look {
        engine::Ref<engine::MeshRenderer> renderer;
        std::vector<engine::Material*> materials;  // as the content gave them
    };
    std::vector<Look> _looks;
    bool _kept = false;
};

// A place in a district where one mission (or one game event) happens at a time. Busy from
// the creation of its mission until that mission ends.
class MissionPoint : public engine::Component {
public:
    // Where cars go for this point.
    engine::Ref<game::Waypoint> Waypoint;
    bool IsBusy = false;

    // Called by its district; keeps the services and constructs the house.
    void Construct(StaticDataProvider* staticDataProvider, game::GameFactory* gameFactory,
                   ProgressService* progressService, kelvo::IAudioPlayer* audioPlayer);

    // A new started simple mission here, or empty when the point is busy.
    std::shared_ptr<SimpleMission> ImplementMission();
    // A new started extra mission here, or empty when the point is busy.
    std::shared_ptr<ExtraMission> ImplementExtraMission();

    // The mission running here, or empty.
    const std::shared_ptr<Mission>& CurrentMission() const { return _currentMission; }

    static void DeclareFields(auto& f) {
        f.Add("Waypoint", &MissionPoint::Waypoint).Add("_house", &MissionPoint::_house);
    }

protected:
    // A mission still running here is abandoned with its scene: its listeners are gone.
    void OnDestroy() override;

private:
    void MissionCompleted(Mission& mission, bool success);

    engine::Ref<House> _house;
    StaticDataProvider* _staticDataProvider = nullptr;
    game::GameFactory* _gameFactory = nullptr;
    std::shared_ptr<Mission> _currentMission;
    engine::Event<Mission&, bool>::Subscription _missionSubscription;
    ProgressService* _progressService = nullptr;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
};

}  // namespace game
