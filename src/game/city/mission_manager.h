#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "game/city/mission.h"

namespace game {

class IWorldUIFactory;
class Level;
class MissionPoint;
class ProgressService;

// Creates the city's missions at free mission points and keeps those still running. A simple
// mission's end is settled here: the station's income is paid into the money, the outcome is
// shown over the point, and OnSimpleMissionCompleted reports it.
class MissionManager : public kelvo::IService {
public:
    MissionManager(IWorldUIFactory* worldUIFactory, ProgressService* progressService, Level* level);
    using Constructors = kelvo::Constructors<kelvo::Ctor<IWorldUIFactory, ProgressService, Level>>;
    ~MissionManager() override;

    // Raised after a simple mission has been settled and left the list.
    engine::Event<SimpleMission&, const MissionResult&> OnSimpleMissionCompleted;
    engine::Event<const std::shared_ptr<ExtraMission>&> OnExtraMissionImplemented;

    // Empties both lists. The missions' timers are stopped too (nothing is raised): they would
    // otherwise go on calling into the scene that is going away.
    void Remove() override;

    // One attempt: a random point of a random unlocked district; a busy point gives nothing.
    void ImplementSimpleMission();
    std::shared_ptr<Mission> ImplementSimpleMissionOnPoint(MissionPoint& missionPoint);
    // At a random free point of the unlocked districts, or empty when none is free.
    std::shared_ptr<ExtraMission> ImplementExtraMission();
    // The oldest simple mission without a car (a destroyed car counts as none), or empty.
    std::shared_ptr<Mission> GetActiveSimpleMission() const;

    int ActiveSimpleMissionsCount() const { return static_cast<int>(_activeSimpleMissions.size()); }
    const std::vector<std::shared_ptr<ExtraMission>>& ActiveExtraMissions() const {
        return _activeExtraMissions;
    }
    const std::vector<std::shared_ptr<SimpleMission>>& ActiveSimpleMissions() const {
        return _activeSimpleMissions;
    }

private:
    void SimpleMissionCompleted(Mission& mission, bool success);
    void ExtraMissionCompleted(Mission& mission, bool success);
    void StopFollowing(const Mission& mission);

    IWorldUIFactory* _worldUIFactory;
    ProgressService* _progressService;
    Level* _level;
    std::vector<std::shared_ptr<SimpleMission>> _activeSimpleMissions;
    std::vector<std::shared_ptr<ExtraMission>> _activeExtraMissions;
    // Each listed mission's OnCompleted, until it has been settled.
    std::vector<std::pair<const Mission*, engine::Event<Mission&, bool>::Subscription>>
        _completedSubscriptions;
};

}  // namespace game
