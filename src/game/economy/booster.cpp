#include "game/economy/booster.h"

#include "engine/core/time.h"
#include "game/city/level.h"

namespace game {

void Booster::Activate() {
    IsActive = true;
    IsAvailableToActivate = false;
    ActiveTimer = _activeTime;
    CooldownTimer = _cooldownTime;
}

void Booster::Deactivate() { IsActive = false; }

void Booster::ResetBooster() {
    ActiveTimer = 0;
    CooldownTimer = 0;
    IsActive = false;
}

bool Booster::TickActiveTimer() {
    if (!IsActive)
        return false;
    if (ActiveTimer > 0) {
        ActiveTimer -= engine::Time::DeltaTime();
        return false;
    }
    Deactivate();
    return true;
}

bool Booster::TickCooldownTimer() {
    if (IsAvailableToActivate)
        return false;
    if (CooldownTimer > 0) {
        CooldownTimer -= engine::Time::DeltaTime();
        return false;
    }
    IsAvailableToActivate = true;
    return true;
}

kelvo::MethodInfo LevelBooster::ConstructMethodInfo() {
    return kelvo::MethodOf<&LevelBooster::Construct>();
}

// Each kind sets its value after the base has started the timers, and puts the neutral value
// back after the base has ended the effect. Without a level (never injected) only the timers
// run.

void AutoCollectTipsBooster::Activate() {
    Booster::Activate();
    if (_level)
        _level->SetAutoCollectTipsBooster(true);
}

void AutoCollectTipsBooster::Deactivate() {
    Booster::Deactivate();
    if (_level)
        _level->SetAutoCollectTipsBooster(false);
}

void CarsSpeedBooster::Activate() {
    Booster::Activate();
    if (_level)
        _level->SetCarsSpeedBoosterMultiplier(_value);
}

void CarsSpeedBooster::Deactivate() {
    Booster::Deactivate();
    if (_level)
        _level->SetCarsSpeedBoosterMultiplier(1);
}

void IncomeBooster::Activate() {
    Booster::Activate();
    if (_level)
        _level->SetIncomeBoosterMultiplier(_value);
}

void IncomeBooster::Deactivate() {
    Booster::Deactivate();
    if (_level)
        _level->SetIncomeBoosterMultiplier(1);
}

void SuccessChanceBooster::Activate() {
    Booster::Activate();
    if (_level)
        _level->SetSuccessChanceBoosterActivated(true);
}

void SuccessChanceBooster::Deactivate() {
    Booster::Deactivate();
    if (_level)
        _level->SetSuccessChanceBoosterActivated(false);
}

}  // namespace game
