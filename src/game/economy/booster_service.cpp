/*
 * Activates boosters and ticks them once a frame from a coroutine, telling listeners through
 * events when one starts, ends or becomes available again. The coroutine starts in the constructor
 * and runs until Remove stops it.
 */
#include "game/economy/booster_service.h"

#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "game/economy/booster.h"

namespace game {

BoosterService::BoosterService(kelvo::ICoroutineRunner* coroutineRunner,
                               kelvo::IResourceProvider* resourceProvider,
                               kelvo::IDependencyContainer* dependencyContainer,
                               kelvo::IAudioPlayer* audioPlayer)
    : _coroutineRunner(coroutineRunner),
      _dependencyContainer(dependencyContainer),
      _audioPlayer(audioPlayer) {
    if (resourceProvider)
        _boosters = resourceProvider->LoadList<Booster>(BoostersPath);
    // Boosters are shared assets: a level starts with none running, whatever the last left.
    for (Booster* booster : _boosters)
        booster->ResetBooster();
    if (_coroutineRunner)
        _tickRoutine = _coroutineRunner->StartCoroutine(TickRoutine(this));
}

// The routine holds a raw pointer to this service, so it has to stop before the object goes.
BoosterService::~BoosterService() { Remove(); }

bool BoosterService::ActivateBooster(Booster* booster) {
    // Only the cooldown decides: IsAvailableToActivate may still be false in the frame before the
    // next tick sets it.
    if (!booster || booster->CooldownTimer > 0)
        return false;
    // Injection comes before Activate, because a LevelBooster needs its level to apply the effect.
    // The event comes last, so listeners find the booster already active.
    if (_dependencyContainer)
        _dependencyContainer->Inject(*booster);
    booster->Activate();
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::BoosterActivation);
    OnBoosterActivated.Raise(booster);
    return true;
}

void BoosterService::Remove() {
    if (_coroutineRunner && _tickRoutine.IsRunning())
        _coroutineRunner->StopCoroutine(_tickRoutine);
    // Clearing the handle lets Remove be called by hand and again by the destructor.
    _tickRoutine = {};
}

engine::Routine BoosterService::TickRoutine(BoosterService* self) {
    co_await engine::NextFrame{};
    for (;;) {
        self->Tick();
        co_await engine::NextFrame{};
    }
}

void BoosterService::Tick() {
    // When both timers run out in the same frame, the end of the effect is raised before the
    // availability, so a house clears its effect first and then starts to bounce.
    for (Booster* booster : _boosters) {
        if (booster->TickActiveTimer())
            OnBoosterDeactivated.Raise(booster);
        if (booster->TickCooldownTimer())
            OnBoosterBecomeAvailable.Raise(booster);
    }
}

}  // namespace game
