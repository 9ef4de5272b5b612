#pragma once

#include <string>

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/container/reflection.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {

class Level;
class ProgressService;
class StaticDataProvider;

// The upgrades counter's "{0}/{1}": the stations' levels reached over the levels there are.
// The progress is a single-precision share of `total`, so the product is rounded to the
// nearest whole number: 0.15f x 100 must read 15, not 15.000001.
std::string UpgradesCounterText(float levelProgress, int total);

// The experience text inside the current player level, "{0}/{1}", or "MAX LEVEL".
std::string PlayerExpText(const ProgressService& progress, const StaticDataProvider& staticData);

// The money of the resource bar, as its short display text without an icon.
class MoneyCounter : public engine::Component, public kelvo::IInjectable {
public:
    void Construct(ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) { f.Add("_counterText", &MoneyCounter::_counterText); }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    void Refresh();
    engine::Ref<engine::Text> _counterText;
    ProgressService* _progressService = nullptr;
    hud::Subscriptions _subscriptions;
};

class EvidenceCounter : public engine::Component, public kelvo::IInjectable {
public:
    void Construct(ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) { f.Add("_counterText", &EvidenceCounter::_counterText); }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    void Refresh();
    engine::Ref<engine::Text> _counterText;
    ProgressService* _progressService = nullptr;
    hud::Subscriptions _subscriptions;
};

class GemsCounter : public engine::Component, public kelvo::IInjectable {
public:
    void Construct(ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) { f.Add("_counterText", &GemsCounter::_counterText); }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    void Refresh();
    engine::Ref<engine::Text> _counterText;
    ProgressService* _progressService = nullptr;
    hud::Subscriptions _subscriptions;
};

// The player level and the experience within it. Also placed in the profile popup, which
// constructs it itself; either text may be left empty.
class PlayerExpCounter : public engine::Component, public kelvo::IInjectable {
public:
    void Construct(ProgressService* progressService, StaticDataProvider* staticDataProvider);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) {
        f.Add("_slider", &PlayerExpCounter::_slider)
            .Add("_levelText", &PlayerExpCounter::_levelText)
            .Add("_expText", &PlayerExpCounter::_expText);
    }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    void Refresh();
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Text> _expText;
    ProgressService* _progressService = nullptr;
    StaticDataProvider* _staticDataProvider = nullptr;
    hud::Subscriptions _subscriptions;
};

// The city's progress: stations' levels reached of all there are. Placed in the travel popup,
// which constructs it itself.
class PoliceStationsUpgradesCounter : public engine::Component, public kelvo::IInjectable {
public:
    void Construct(Level* level);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) {
        f.Add("_slider", &PoliceStationsUpgradesCounter::_slider)
            .Add("_upgradesCounterText", &PoliceStationsUpgradesCounter::_upgradesCounterText);
    }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    void Refresh();
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _upgradesCounterText;
    engine::Ref<Level> _level;
    hud::Subscriptions _subscriptions;
};

}  // namespace game
