/*
 * Counts down the timers of boosters and switches their effects on a level on and off. Activation
 * starts both timers, each tick takes one frame's time off, and the end of the active time calls
 * Deactivate, which level boosters extend to restore the level.
 */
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
    // This does not go through Deactivate, so the level's value is not touched.
    ActiveTimer = 0;
    CooldownTimer = 0;
    IsActive = false;
}

bool Booster::TickActiveTimer() {
    if (!IsActive)
        return false;
    // The call that brings the timer to 0 still returns false, and the next one ends the effect:
    // with 0.5 seconds and frames of 0.25, the third call returns true.
    if (ActiveTimer > 0) {
        ActiveTimer -= engine::Time::DeltaTime();
        return false;
    }
    // A virtual call, so a LevelBooster also puts its level back.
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

void LevelBooster::Activate() {
    Booster::Activate();
    if (_level)
        Apply(*_level, true);
}

void LevelBooster::Deactivate() {
    Booster::Deactivate();
    if (_level)
        Apply(*_level, false);
}

void AutoCollectTipsBooster::Apply(Level& level, bool active) {
    level.SetAutoCollectTipsBooster(active);
}

void CarsSpeedBooster::Apply(Level& level, bool active) {
    level.SetCarsSpeedBoosterMultiplier(Multiplier(active));
}

void IncomeBooster::Apply(Level& level, bool active) {
    level.SetIncomeBoosterMultiplier(Multiplier(active));
}

void SuccessChanceBooster::Apply(Level& level, bool active) {
    level.SetSuccessChanceBoosterActivated(active);
}

}  // namespace game
