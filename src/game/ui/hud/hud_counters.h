#pragma once

#include <string>

#include "engine/content/fields.h"
#include "engine/core/event.h"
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

namespace hud {

// A HUD element that shows what it watches: refreshed when constructed and again on every
// change, and it lets go of the event when it goes.
class Counter : public engine::Component, public kelvo::IInjectable {
protected:
    // Drops what an earlier Construct watched.
    void Watch(engine::Event<>& changed) {
        _subscriptions.Clear();
        _subscriptions.Add(changed, [this] { Refresh(); });
        Refresh();
    }
    void OnDestroy() override { _subscriptions.Clear(); }
    virtual void Refresh() = 0;

private:
    Subscriptions _subscriptions;
};

}  // namespace hud

// One figure of the resource bar, as its short display text without an icon.
class ResourceCounter : public hud::Counter {
public:
    void Construct(ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) { f.Add("_counterText", &ResourceCounter::_counterText); }

protected:
    virtual engine::Event<>& Changed(ProgressService& progress) const = 0;
    virtual std::string Figure(const ProgressService& progress) const = 0;

private:
    void Refresh() override;
    engine::Ref<engine::Text> _counterText;
    ProgressService* _progressService = nullptr;
};

class MoneyCounter : public ResourceCounter {
    engine::Event<>& Changed(ProgressService& progress) const override;
    std::string Figure(const ProgressService& progress) const override;
};

class EvidenceCounter : public ResourceCounter {
    engine::Event<>& Changed(ProgressService& progress) const override;
    std::string Figure(const ProgressService& progress) const override;
};

class GemsCounter : public ResourceCounter {
    engine::Event<>& Changed(ProgressService& progress) const override;
    std::string Figure(const ProgressService& progress) const override;
};

// The player level and the experience within it. Also placed in the profile popup, which
// constructs it itself; either text may be left empty.
class PlayerExpCounter : public hud::Counter {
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

private:
    void Refresh() override;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::Text> _expText;
    ProgressService* _progressService = nullptr;
    StaticDataProvider* _staticDataProvider = nullptr;
};

// The city's progress: stations' levels reached of all there are. Placed in the travel popup,
// which constructs it itself.
class PoliceStationsUpgradesCounter : public hud::Counter {
public:
    void Construct(Level* level);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }
    static void DeclareFields(auto& f) {
        f.Add("_slider", &PoliceStationsUpgradesCounter::_slider)
            .Add("_upgradesCounterText", &PoliceStationsUpgradesCounter::_upgradesCounterText);
    }

private:
    void Refresh() override;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _upgradesCounterText;
    engine::Ref<Level> _level;
};

}  // namespace game
