#include "game/city/mission.h"

#include <stdexcept>

#include "engine/core/time.h"
#include "framework/services/coroutine_runner.h"
#include "game/city/mission_point.h"
#include "game/city/police_car.h"
#include "game/ui/world/mission_markers.h"

namespace game {

Mission::Mission(game::MissionPoint* missionPoint, game::MissionType missionType,
                 kelvo::ICoroutineRunner* coroutineRunner, game::WorldUIFactory* worldUIFactory,
                 game::GameFactory* gameFactory)
    : MissionPoint(missionPoint),
      MissionType(missionType),
      WorldUIFactory(worldUIFactory),
      GameFactory(gameFactory),
      _coroutineRunner(coroutineRunner) {}

Mission::~Mission() = default;

void Mission::Start() {
    if (_started)
        throw std::logic_error("a mission is started once");
    _started = true;
    ImplementMissionMarker();
    ImplementExecutionTimer();
    ExistRoutine = _coroutineRunner->StartCoroutine(ExistTimerRoutine(shared_from_this()));
}

engine::Routine Mission::ExistTimerRoutine(std::shared_ptr<Mission> self) {
    self->SetupMissionMarker();
    while (self->ExistTimer > 0) {
        self->ExistTimer -= engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    self->Complete(false);
}

void Mission::StartExecution() {
    if (_completed || _executionRoutine)
        return;
    _coroutineRunner->StopCoroutine(ExistRoutine);
    _executionRoutine =
        _coroutineRunner->StartCoroutine(ExecutionTimerRoutine(shared_from_this()));
}

engine::Routine Mission::ExecutionTimerRoutine(std::shared_ptr<Mission> self) {
    if (auto* marker = self->ExecutionMarker.Get())
        marker->Show();
    self->ExecutionTimer = self->ExecutionTime();
    while (self->ExecutionTimer > 0) {
        self->ExecutionTimer -= engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    self->CompleteExecution();
}

void Mission::AssignPoliceCar(game::PoliceCar* policeCar) { PoliceCar = policeCar; }

void Mission::Complete(bool success) {
    // Once: a kind's Complete may be reached again from a listener.
    if (_completed)
        return;
    _completed = true;
    if (auto* marker = ExecutionMarker.Get())
        marker->Hide();
    if (auto* marker = MissionMarker.Get())
        marker->Hide();
    _coroutineRunner->StopCoroutine(ExistRoutine);
    if (_executionRoutine)
        _coroutineRunner->StopCoroutine(_executionRoutine);
    OnCompleted.Raise(*this, success);
}

void Mission::Abandon() {
    _coroutineRunner->StopCoroutine(ExistRoutine);
    if (_executionRoutine)
        _coroutineRunner->StopCoroutine(_executionRoutine);
}

}  // namespace game
