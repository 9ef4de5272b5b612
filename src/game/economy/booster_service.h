#pragma once

#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {
class IAudioPlayer;
class ICoroutineRunner;
class IDependencyContainer;
class IResourceProvider;
}  // namespace kelvo

namespace game {

class Booster;

// Keeps every booster of the game and counts their timers once per frame on the routine
// runner, announcing when one ends and when one may be activated again.
class BoosterService : public kelvo::IService {
public:
    static constexpr std::string_view BoostersPath = "ScriptableObjects/Boosters";

    // Loads every booster, resets its timers and starts the tick routine.
    BoosterService(kelvo::ICoroutineRunner* coroutineRunner,
                   kelvo::IResourceProvider* resourceProvider,
                   kelvo::IDependencyContainer* dependencyContainer,
                   kelvo::IAudioPlayer* audioPlayer);
    using Constructors = kelvo::Constructors<
        kelvo::Ctor<kelvo::ICoroutineRunner, kelvo::IResourceProvider, kelvo::IDependencyContainer,
                    kelvo::IAudioPlayer>>;
    ~BoosterService() override;

    engine::Event<Booster*> OnBoosterActivated;
    engine::Event<Booster*> OnBoosterDeactivated;
    engine::Event<Booster*> OnBoosterBecomeAvailable;

    // Once its cooldown is over: injects the booster (its level), activates it, plays the
    // activation sound and announces it. True when it was activated. Nothing of it is saved.
    bool ActivateBooster(Booster* booster);
    // Stops the tick routine.
    void Remove() override;

    const std::vector<Booster*>& Boosters() const { return _boosters; }

private:
    static engine::Routine TickRoutine(BoosterService* self);
    void Tick();

    kelvo::ICoroutineRunner* _coroutineRunner;
    std::vector<Booster*> _boosters;
    engine::RoutineHandle _tickRoutine;
    kelvo::IDependencyContainer* _dependencyContainer;
    kelvo::IAudioPlayer* _audioPlayer;
};

}  // namespace game
