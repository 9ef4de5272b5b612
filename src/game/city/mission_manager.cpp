/*
 * Picks points for new missions, keeps the running ones in two lists and settles them when they
 * end. A mission is created by its point, then listed and subscribed to here; its OnCompleted
 * leads back to a handler that removes both entries. Simple missions are paid here, extra missions
 * are not. The point subscribes before the manager does, so it is already free again when a
 * handler here runs.
 */
#include "game/city/mission_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/data/progress_service.h"

namespace game {

MissionManager::MissionManager(IWorldUIFactory* worldUIFactory, ProgressService* progressService,
                               Level* level)
    : _worldUIFactory(worldUIFactory), _progressService(progressService), _level(level) {}

MissionManager::~MissionManager() { Remove(); }

// Subscriptions go first, while the missions they listen to still exist, and the lists keep each
// mission alive while it is abandoned. A second call, as from the destructor, finds nothing left
// to do.
void MissionManager::Remove() {
    _completedSubscriptions.clear();
    for (const auto& mission : _activeSimpleMissions)
        mission->Abandon();
    for (const auto& mission : _activeExtraMissions)
        mission->Abandon();
    _activeSimpleMissions.clear();
    _activeExtraMissions.clear();
}

void MissionManager::ImplementSimpleMission() {
    if (!_level || _level->Districts.empty())
        return;
    std::vector<District*> unlocked;
    for (const auto& district : _level->Districts) {
        if (District* d = district.Get(); d && d->Unlocked)
            unlocked.push_back(d);
    }
    if (unlocked.empty())
        return;
    // The upper bound has to be exclusive, since size() is no valid index. The district is drawn
    // before the point, so with even draws a point in a district of 2 comes up more often than one
    // in a district of 10 (1 in 2 against 1 in 10, once its district is drawn).
    District& district = *unlocked[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(unlocked.size())))];
    const auto& points = district.MissionPoints;
    if (points.empty())
        return;
    MissionPoint* point = points[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(points.size())))].Get();
    if (point)
        ImplementSimpleMissionOnPoint(*point);
}

std::shared_ptr<Mission> MissionManager::ImplementSimpleMissionOnPoint(MissionPoint& missionPoint) {
    std::shared_ptr<SimpleMission> mission = missionPoint.ImplementMission();
    // A busy point gives no mission, and nothing is listed.
    if (!mission)
        return nullptr;
    _activeSimpleMissions.push_back(mission);
    _completedSubscriptions.emplace_back(
        mission.get(), mission->OnCompleted.Subscribe([this](Mission& m, bool success) {
            SimpleMissionCompleted(m, success);
        }));
    return mission;
}

std::shared_ptr<ExtraMission> MissionManager::ImplementExtraMission() {
    if (!_level)
        return nullptr;
    // Free points of all unlocked districts go into one pool, so a single draw settles the choice
    // and a busy point is never drawn, unlike in ImplementSimpleMission().
    std::vector<MissionPoint*> free;
    for (const auto& district : _level->Districts) {
        District* d = district.Get();
        if (!d || !d->Unlocked)
            continue;
        for (const auto& point : d->MissionPoints) {
            if (MissionPoint* p = point.Get(); p && !p->IsBusy)
                free.push_back(p);
        }
    }
    if (free.empty())
        return nullptr;
    MissionPoint& point = *free[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(free.size())))];
    std::shared_ptr<ExtraMission> mission = point.ImplementExtraMission();
    if (!mission)
        return nullptr;
    _activeExtraMissions.push_back(mission);
    _completedSubscriptions.emplace_back(
        mission.get(), mission->OnCompleted.Subscribe([this](Mission& m, bool success) {
            ExtraMissionCompleted(m, success);
        }));
    // Raised after listing and subscribing, so a listener finds the mission in
    // ActiveExtraMissions() and its end is already followed.
    OnExtraMissionImplemented.Raise(mission);
    return mission;
}

std::shared_ptr<Mission> MissionManager::GetActiveSimpleMission() const {
    // Missions are appended and erasing keeps their order, so the first match is the oldest.
    for (const auto& mission : _activeSimpleMissions) {
        if (!mission->PoliceCar)
            return mission;
    }
    return nullptr;
}

// The mission's address serves only as a key for comparison and is not dereferenced.
void MissionManager::StopFollowing(const Mission& mission) {
    std::erase_if(_completedSubscriptions,
                  [&mission](const auto& entry) { return entry.first == &mission; });
}

void MissionManager::SimpleMissionCompleted(Mission& mission, bool success) {
    // Listeners below may drop every other owner.
    const std::shared_ptr<Mission> keep = mission.shared_from_this();
    game::MissionPoint* point = mission.MissionPoint.Get();
    engine::Transform* pointTransform = point ? &point->GetTransform() : nullptr;
    IMissionSuccessMarker& successMarker =
        _worldUIFactory->CreateMissionSuccessMarker(pointTransform);
    MissionResult result;
    const PoliceCar* car = mission.PoliceCar.Get();
    const PoliceStation* station = car ? car->PoliceStation.Get() : nullptr;
    // A success whose car or station is gone by now is settled as a loss, and `result` keeps its
    // defaults.
    if (success && station) {
        // The station's income already holds the global multiplier; a mission's pay applies it
        // a second time, so the global income upgrade counts twice in what missions earn (the
        // autoplay bot's income model counts it the same way).
        const BigAmount income =
            station->GetIncome() * BigAmount(static_cast<double>(_level->IncomeGlobalUpgradeMultiplier()));
        // If GetIncome() gives 100 and the global multiplier is 2, the mission pays 200.
        result.Money = income;
        result.IsSuccess = true;
        // Dropped while money changes are refused; the markers show it all the same.
        _progressService->SetMoney(_progressService->Money() + income);
        engine::Transform* target = nullptr;
        if (point && point->Waypoint)
            target = &point->Waypoint->GetTransform();
        _worldUIFactory->CreateIncomeMarker(target, income).PlayAnimation();
        successMarker.ShowSuccess();
    } else {
        successMarker.ShowLose();
    }
    StopFollowing(mission);
    // Removed before the event below, so listeners that count active missions no longer see this
    // one. `keep` holds it until they are done. The cast there is valid because only simple
    // missions are subscribed to this handler.
    std::erase_if(_activeSimpleMissions,
                  [&mission](const std::shared_ptr<SimpleMission>& m) { return m.get() == &mission; });
    OnSimpleMissionCompleted.Raise(static_cast<SimpleMission&>(mission), result);
}

// Only forgets the mission, whatever the outcome. ExtraMission::Complete() starts the payment
// animation itself, after the listeners have returned.
void MissionManager::ExtraMissionCompleted(Mission& mission, bool) {
    const std::shared_ptr<Mission> keep = mission.shared_from_this();
    StopFollowing(mission);
    std::erase_if(_activeExtraMissions,
                  [&mission](const std::shared_ptr<ExtraMission>& m) { return m.get() == &mission; });
}

}  // namespace game
