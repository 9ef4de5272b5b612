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
            .Add("_activeTime", &Booster::_activeTime)
            .Add("_cooldownTime", &Booster::_cooldownTime);
    }

protected:
    float _activeTime = 0;
    float _cooldownTime = 0;
};

// A booster that acts on the level it is injected with.
class LevelBooster : public Booster {
public:
    void Construct(Level* level) { _level = level; }
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

protected:
    Level* _level = nullptr;
};

// Tips and gems on the roads collect themselves.
class AutoCollectTipsBooster : public LevelBooster {
public:
    void Activate() override;
    void Deactivate() override;
};

// Every car drives `_value` times as fast, and shows its boost look.
class CarsSpeedBooster : public LevelBooster {
public:
    void Activate() override;
    void Deactivate() override;
    float Value() const { return _value; }

    static void DeclareFields(auto& f) {
        Booster::DeclareFields(f);
        f.Add("_value", &CarsSpeedBooster::_value);
    }

private:
    float _value = 1;
};

// Every station earns `_value` times as much.
class IncomeBooster : public LevelBooster {
public:
    void Activate() override;
    void Deactivate() override;
    float Value() const { return _value; }

    static void DeclareFields(auto& f) {
        Booster::DeclareFields(f);
        f.Add("_value", &IncomeBooster::_value);
    }

private:
    float _value = 1;
};

// Every mission succeeds.
class SuccessChanceBooster : public LevelBooster {
public:
    void Activate() override;
    void Deactivate() override;
};

}  // namespace game
