/*
 * Builds the markers and income texts that float over missions and other targets in the city. A
 * creator picks a resource path and a layer, gets a placed element from Pooled or Copied, then
 * hands it the data it shows. TakePooled and CopyTemplate below do the loading for those two
 * helpers and throw std::logic_error when a path yields nothing, so a creator that returns has a
 * real element. Elements are placed first and filled afterwards, within the same call.
 */
#include "game/ui/world/world_ui_factory.h"

#include <stdexcept>
#include <string>

#include "engine/content/template.h"
#include "game/city/mission.h"
#include "game/city/mission_point.h"
#include "game/economy/collectable_income.h"
#include "game/ui/world/mission_markers.h"

namespace game {

namespace {

// Layers of the world UI canvas, bottom to top.
constexpr int kMarkerLayer = 0;
// Extra mission markers, success markers and collectable incomes share this layer, which keeps
// them over simple mission markers and execution timers.
constexpr int kSignLayer = 1;
// The highest layer in use here, so income amounts are not covered by the signs.
constexpr int kIncomeLayer = 2;

// Null when the mission has no point, and that null is passed on as the target. The mission itself
// must exist, as the callers dereference their shared pointer.
engine::Transform* PointOf(const Mission& mission) {
    game::MissionPoint* point = mission.MissionPoint.Get();
    return point ? &point->GetTransform() : nullptr;
}

}  // namespace

WorldUIFactory::WorldUIFactory(kelvo::IWorldUIService* worldUIService,
                               kelvo::IResourceProvider* resourceProvider,
                               ProgressService* progressService,
                               kelvo::IObjectPoolService* objectPoolService,
                               StaticDataProvider* staticDataProvider,
                               BoosterService* boosterService, PopupFactory* popupFactory,
                               kelvo::IAudioPlayer* audioPlayer)
    : _worldUIService(worldUIService),
      _resourceProvider(resourceProvider),
      _progressService(progressService),
      _objectPoolService(objectPoolService),
      _staticDataProvider(staticDataProvider),
      _boosterService(boosterService),
      _popupFactory(popupFactory),
      _audioPlayer(audioPlayer) {}

// The path leads to a pool description, not to the element: the description is loaded first and
// then tells the pool service which pool to take from.
engine::GameObject& WorldUIFactory::TakePooled(std::string_view path) {
    const auto* data = _resourceProvider->Load<kelvo::ObjectPoolData>(path);
    if (!data)
        throw std::logic_error("no object pool description at '" + std::string(path) + "'");
    return _objectPoolService->GetPooledObject(data).GetGameObject();
}

// Every call instantiates a new object from the template, with no reuse between calls.
engine::GameObject& WorldUIFactory::CopyTemplate(std::string_view path) {
    const engine::TemplateRef<kelvo::WorldUI> prefab = _resourceProvider->Load<kelvo::WorldUI>(path);
    if (!prefab)
        throw std::logic_error("no world UI template at '" + std::string(path) + "'");
    return prefab.Get()->Instantiate();
}

// Kept out of the RequireComponent template, so the message is built in one place for every
// element type.
void WorldUIFactory::ThrowMissing(std::string_view path) {
    throw std::logic_error("the world UI element at '" + std::string(path) +
                           "' is not of the kind asked for");
}

MissionSuccessMarker& WorldUIFactory::CreateMissionSuccessMarker(engine::Transform* target) {
    return Pooled<MissionSuccessMarker>(MissionSuccessMarkerPoolDataPath, target, kSignLayer);
}

// An element from the pool may have been used before, so Construct has to run on each request to
// replace the old amount.
IncomeMarker& WorldUIFactory::CreateIncomeMarker(engine::Transform* target, BigAmount income) {
    IncomeMarker& marker = Pooled<IncomeMarker>(IncomeMarkerPoolDataPath, target, kIncomeLayer);
    marker.Construct(income);
    return marker;
}

SimpleMissionMarker& WorldUIFactory::CreateSimpleMissionMarker(
    const std::shared_ptr<Mission>& mission) {
    SimpleMissionMarker& marker = Pooled<SimpleMissionMarker>(SimpleMissionMarkerPoolDataPath,
                                                              PointOf(*mission), kMarkerLayer);
    marker.Construct(mission, _staticDataProvider);
    return marker;
}

// Placed a layer above the simple markers, and also given the popup factory, which the simple
// marker does not get.
ExtraMissionMarker& WorldUIFactory::CreateExtraMissionMarker(
    const std::shared_ptr<ExtraMission>& mission) {
    ExtraMissionMarker& marker =
        Pooled<ExtraMissionMarker>(ExtraMissionMarkerPoolDataPath, PointOf(*mission), kSignLayer);
    marker.Construct(mission, _staticDataProvider, _popupFactory);
    return marker;
}

// This and the extra mission timer below return the same type and differ only in their pool. There
// is no Construct here: the mission is assigned directly and shared with the marker.
ExecutionMarker& WorldUIFactory::CreateSimpleMissionExecutionTimer(
    const std::shared_ptr<Mission>& mission) {
    ExecutionMarker& marker = Pooled<ExecutionMarker>(SimpleMissionExecutionMarkerPoolDataPath,
                                                      PointOf(*mission), kMarkerLayer);
    marker._mission = mission;
    return marker;
}

ExecutionMarker& WorldUIFactory::CreateExtraMissionExecutionTimer(
    const std::shared_ptr<Mission>& mission) {
    ExecutionMarker& marker = Pooled<ExecutionMarker>(ExtraMissionExecutionMarkerPoolDataPath,
                                                      PointOf(*mission), kMarkerLayer);
    marker._mission = mission;
    return marker;
}

CollectableIncome& WorldUIFactory::CreateTipsIncome(BigAmount income, engine::Transform* target) {
    CollectableIncome& text = Pooled<CollectableIncome>(TipsIncomePoolDataPath, target, kSignLayer);
    text.Construct(income);
    return text;
}

// Gems reuse the tips' element type with another pool. The whole number becomes a double on its
// way into BigAmount, so 25 is passed as 25.0.
CollectableIncome& WorldUIFactory::CreateGemsIncome(int income, engine::Transform* target) {
    CollectableIncome& text = Pooled<CollectableIncome>(GemsIncomePoolDataPath, target, kSignLayer);
    text.Construct(BigAmount(static_cast<double>(income)));
    return text;
}

// Copied rather than pooled, so the caller has to dispose of it.
NewCarMarker& WorldUIFactory::CreateNewCarMarker(engine::Transform* target) {
    return Copied<NewCarMarker>(NewCarMarkerPath, target, kSignLayer);
}

}  // namespace game
