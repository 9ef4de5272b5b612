#pragma once

#include <string>
#include <type_traits>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"
#include "framework/container/reflection.h"
#include "game/data/enumerations.h"
#include "game/numbers/big_amount.h"

namespace game {

class Booster;
class CameraController;
class IPopupFactory;
class Level;
class PoliceStation;

// A one-time purchase that improves the current city for good. Identified by its asset name;
// the purchase is stored per city and applied again on every load of that city.
class GlobalUpgrade : public engine::Asset, public kelvo::IInjectable {
public:
    BigAmount Cost;
    std::string Name;
    std::string Description;
    engine::Sprite* Icon = nullptr;

    virtual void Apply() = 0;

    static void DeclareFields(auto& f) {
        f.Add("Cost", &GlobalUpgrade::Cost, engine::NonNegative)
            .Add("Name", &GlobalUpgrade::Name)
            .Add("Description", &GlobalUpgrade::Description)
            .Add("Icon", &GlobalUpgrade::Icon);
    }
};

// An upgrade of every station of one type, in every district, locked ones included.
class PoliceStationGlobalUpgrade : public GlobalUpgrade {
public:
    void Construct(Level* level) { _level = level; }
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Apply() final;

    game::PoliceStationType PoliceStationType() const { return _policeStationType; }
    float Value() const { return _value; }

    // A multiplier; each chance kind declares its own rule, a probability added.
    static constexpr engine::FieldRule kValue = engine::NonNegative;

    static void DeclareFields(auto& f) {
        GlobalUpgrade::DeclareFields(f);
        using Kind = typename std::remove_cvref_t<decltype(f)>::Class;
        f.Add("_policeStationType", &PoliceStationGlobalUpgrade::_policeStationType)
            .Add("_value", &PoliceStationGlobalUpgrade::_value, Kind::kValue);
    }

protected:
    using Setter = void (PoliceStation::*)(float);
    explicit PoliceStationGlobalUpgrade(Setter setter) : _setter(setter) {}

private:
    Setter _setter;
    Level* _level = nullptr;
    game::PoliceStationType _policeStationType = game::PoliceStationType::None;
    float _value = 1;
};

// The stations' setter for each kind: the speed, execution and income kinds replace the
// value; the three chance kinds keep the largest.
class CarsSpeedUpgrade : public PoliceStationGlobalUpgrade {
public:
    CarsSpeedUpgrade();
};
class MissionExecutionUpgrade : public PoliceStationGlobalUpgrade {
public:
    MissionExecutionUpgrade();
};
class PoliceStationIncomeMultiplierUpgrade : public PoliceStationGlobalUpgrade {
public:
    PoliceStationIncomeMultiplierUpgrade();
};
class SuccessChanceUpgrade : public PoliceStationGlobalUpgrade {
public:
    SuccessChanceUpgrade();
    static constexpr engine::FieldRule kValue = engine::Fraction;
};
class TipsChanceUpgrade : public PoliceStationGlobalUpgrade {
public:
    TipsChanceUpgrade();
    static constexpr engine::FieldRule kValue = engine::Fraction;
};
class GemsChanceUpgrade : public PoliceStationGlobalUpgrade {
public:
    GemsChanceUpgrade();
    static constexpr engine::FieldRule kValue = engine::Fraction;
};

// The whole city earns `_value` times as much (replaces).
class GlobalIncomeMultiplierUpgrade : public GlobalUpgrade {
public:
    void Construct(Level* level) { _level = level; }
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Apply() override;
    float Value() const { return _value; }

    static void DeclareFields(auto& f) {
        GlobalUpgrade::DeclareFields(f);
        f.Add("_value", &GlobalIncomeMultiplierUpgrade::_value, engine::NonNegative);
    }

private:
    Level* _level = nullptr;
    float _value = 1;
};

// Unlocks the booster houses of `_booster`, closes every popup and moves the camera to each.
class UnlockBoosterHouseUpgrade : public GlobalUpgrade {
public:
    void Construct(Level* level, IPopupFactory* popupFactory, CameraController* cameraController);
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    void Apply() override;
    game::Booster* Booster() const { return _booster; }

    static void DeclareFields(auto& f) {
        GlobalUpgrade::DeclareFields(f);
        f.Add("_booster", &UnlockBoosterHouseUpgrade::_booster);
    }

private:
    game::Booster* _booster = nullptr;
    Level* _level = nullptr;
    IPopupFactory* _popupFactory = nullptr;
    CameraController* _cameraController = nullptr;
};

}  // namespace game
