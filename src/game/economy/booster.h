#pragma once

#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"
#include "framework/container/reflection.h"

namespace game {

class Level;

// A timed effect on the whole level, offered by one booster house. Active time and cooldown
// both start at activation and count down together, so a booster can be activated again
// `_cooldownTime` seconds after its last activation. Nothing of it is saved: the service
// resets every booster when a level loads.
class Booster : public engine::Asset, public kelvo::IInjectable {
public:
    // Seconds of effect left; counts down while active.
    float ActiveTimer = 0;
    // Seconds until it may be activated again; counts down while not available.
    float CooldownTimer = 0;
    std::string Description;
    engine::Sprite* Icon = nullptr;
    bool IsActive = false;
    // The cooldown has run out.
    bool IsAvailableToActivate = false;

    float ActiveTime() const { return _activeTime; }
    float CooldownTime() const { return _cooldownTime; }

    // Starts both timers; each kind then sets its value on the level.
    virtual void Activate();
    // Ends the effect; each kind then puts the level's value back to neutral.
    virtual void Deactivate();
    // Timers 0 and inactive; availability is left as it is.
    void ResetBooster();
    // True in the frame the active time has run out and the booster was deactivated.
    bool TickActiveTimer();
    // True in the frame the cooldown has run out and the booster became available.
    bool TickCooldownTimer();

    static void DeclareFields(auto& f) {
        f.Add("Description", &Booster::Description)
            .Add("Icon", &Booster::Icon)
            .Add("IsAvailableToActivate", &Booster::IsAvailableToActivate)
            .Add("_activeTime", &Booster::_activeTime, engine::NonNegative)
            .Add("_cooldownTime", &Booster::_cooldownTime, engine::NonNegative);
    }

protected:
    float _activeTime = 0;
    float _cooldownTime = 0;
};

// A booster that acts on the level it is injected with: it sets its kind's value there after
// the base has started the timers, and puts the neutral value back after the base has ended the
// effect. Without a level (never injected) only the timers run.
class LevelBooster : public Booster {
public:
    void Construct(Level* level) { _level = level; }
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Activate() final;
    void Deactivate() final;

protected:
    virtual void Apply(Level& level, bool active) = 0;

private:
    Level* _level = nullptr;
};

// A booster that multiplies one of the level's figures by `_value` while active.
class MultiplierBooster : public LevelBooster {
public:
    float Value() const { return _value; }

    static void DeclareFields(auto& f) {
        Booster::DeclareFields(f);
        f.Add("_value", &MultiplierBooster::_value, engine::NonNegative);
    }

protected:
    float Multiplier(bool active) const { return active ? _value : 1; }

private:
    float _value = 1;
};

// Tips and gems on the roads collect themselves.
class AutoCollectTipsBooster : public LevelBooster {
    void Apply(Level& level, bool active) override;
};

// Every car drives `_value` times as fast, and shows its boost look.
class CarsSpeedBooster : public MultiplierBooster {
    void Apply(Level& level, bool active) override;
};

// Every station earns `_value` times as much.
class IncomeBooster : public MultiplierBooster {
    void Apply(Level& level, bool active) override;
};

// Every mission succeeds.
class SuccessChanceBooster : public LevelBooster {
    void Apply(Level& level, bool active) override;
};

}  // namespace game
