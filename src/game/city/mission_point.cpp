/*
 * Lets a mission point hold one mission at a time and tints its house while that mission runs.
 * Both Implement methods refuse a busy point, have the factory create the mission and subscribe to
 * its end, where MissionCompleted() gives back the house's look and frees the point. Construct()
 * has to come first, as it supplies the services and has the house collect its renderers.
 */
#include "game/city/mission_point.h"

#include "engine/render/renderers.h"
#include "framework/services/audio_player.h"
#include "game/city/game_factory.h"
#include "game/city/mission.h"
#include "game/data/static_data_provider.h"

namespace game {

void House::Construct() {
    // Called again once tinted, it keeps what it has: found again, the tint would be remembered.
    if (_kept)
        return;
    _looks.clear();
    for (engine::MeshRenderer* renderer :
         GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        _looks.push_back({engine::Ref<engine::MeshRenderer>(renderer), {}});
}

void House::SetRendererMaterial(engine::Material* material) {
    // Kept at the first tint, not at construction: the look the house has just before its
    // first mission is the one every mission's end gives back.
    if (!_kept) {
        for (Look& look : _looks)
            if (const engine::MeshRenderer* renderer = look.renderer.Get())
                look.materials = renderer->Materials;
        _kept = true;
    }
    // Only the first material is replaced: a renderer with wall and roof gets tint and roof. One
    // without materials gets the tint as its only one.
    for (const Look& look : _looks) {
        engine::MeshRenderer* renderer = look.renderer.Get();
        if (!renderer)
            continue;
        if (renderer->Materials.empty())
            renderer->Materials.push_back(material);
        else
            renderer->Materials.front() = material;
    }
}

// Puts back whole lists, so a renderer that had no materials loses the added tint too. The kept
// look stays for the next mission.
void House::RestoreMaterials() {
    if (!_kept)
        return;
    for (const Look& look : _looks)
        if (engine::MeshRenderer* renderer = look.renderer.Get())
            renderer->Materials = look.materials;
}

void MissionPoint::Construct(StaticDataProvider* staticDataProvider, game::GameFactory* gameFactory,
                             ProgressService* progressService, kelvo::IAudioPlayer* audioPlayer) {
    _staticDataProvider = staticDataProvider;
    _gameFactory = gameFactory;
    _progressService = progressService;
    _audioPlayer = audioPlayer;
    // The renderers must be collected before the first tint: tinting an empty list would still set
    // _kept, and Construct() would then collect nothing.
    if (House* house = _house.Get())
        house->Construct();
}

std::shared_ptr<SimpleMission> MissionPoint::ImplementMission() {
    if (IsBusy)
        return nullptr;
    std::shared_ptr<SimpleMission> mission = _gameFactory->CreateSimpleMission(this);
    _currentMission = mission;
    _missionSubscription = mission->OnCompleted.Subscribe(
        [this](Mission& m, bool success) { MissionCompleted(m, success); });
    if (House* house = _house.Get())
        house->SetRendererMaterial(_staticDataProvider->HouseRedMaterial());
    IsBusy = true;
    return mission;
}

std::shared_ptr<ExtraMission> MissionPoint::ImplementExtraMission() {
    if (IsBusy)
        return nullptr;
    // Claimed before the factory runs, so the point already counts as busy during creation; given
    // back below if no mission comes.
    IsBusy = true;
    std::shared_ptr<ExtraMission> mission = _gameFactory->CreateExtraMission(this);
    // A city without extra mission clients has none to offer.
    if (!mission) {
        IsBusy = false;
        return nullptr;
    }
    _currentMission = mission;
    if (House* house = _house.Get())
        house->SetRendererMaterial(_staticDataProvider->HousePurpleMaterial());
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::ExtraMarkerAppear);
    _missionSubscription = mission->OnCompleted.Subscribe(
        [this](Mission& m, bool success) { MissionCompleted(m, success); });
    return mission;
}

// The mission outlives the reset of _currentMission because its routine, or
// ExtraMission::Complete(), holds it too. The point is free before listeners subscribed later run,
// so they may use it again.
void MissionPoint::MissionCompleted(Mission&, bool) {
    _missionSubscription.Reset();
    if (House* house = _house.Get())
        house->RestoreMaterials();
    _currentMission.reset();
    IsBusy = false;
}

// Stops the timers of a mission still running, without raising its end. The house's look and
// IsBusy are left alone, since the point itself is going away.
void MissionPoint::OnDestroy() {
    _missionSubscription.Reset();
    if (_currentMission) {
        _currentMission->Abandon();
        _currentMission.reset();
    }
}

}  // namespace game
