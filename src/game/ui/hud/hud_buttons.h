#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/container/reflection.h"
#include "framework/services/audio_player.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {

class GlobalUpgradeService;
class Level;
class PopupFactory;
class ProgressService;
class StaticDataProvider;

// Doubles the cars' speed for 180 s for gems (or once for free, when the tutorial says so);
// taps while it runs add 180 s, up to 3600 s left.
class CarSpeedButton : public engine::Component, public kelvo::IInjectable {
public:
    static constexpr float BoostSeconds = 180;
    static constexpr float MaxSeconds = 3600;

    void Construct(ProgressService* progressService, Level* level,
                   kelvo::IAudioPlayer* audioPlayer);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    // Cost or free text, interactability, marker. The tutorial calls it after changing the
    // level's free use.
    void UpdateButton();

    bool IsActive() const { return _isActive; }
    float SecondsLeft() const { return _timer; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &CarSpeedButton::_button)
            .Add("_costText", &CarSpeedButton::_costText)
            .Add("_timerText", &CarSpeedButton::_timerText)
            .Add("_freeTextGo", &CarSpeedButton::_freeTextGo)
            .Add("_activatePs", &CarSpeedButton::_activatePs)
            .Add("_redMarker", &CarSpeedButton::_redMarker);
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    int GemCost() const;
    void Clicked();
    void UpdateRedMarker();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _freeTextGo;
    engine::Ref<engine::ParticleSystem> _activatePs;
    engine::Ref<engine::GameObject> _redMarker;
    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    float _timer = 0;
    bool _isActive = false;
    engine::Tween _redMarkerBounceTween;
    hud::Subscriptions _subscriptions;
    engine::EventToken _clickToken = 0;
};

// The four HUD buttons that open a popup; each raises OnClicked after opening it (the
// tutorial waits for it).
class OpenCriminalsPopupButton : public engine::Component, public kelvo::IInjectable {
public:
    engine::Event<> OnClicked;

    void Construct(PopupFactory* popupFactory, StaticDataProvider* staticDataProvider,
                   ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &OpenCriminalsPopupButton::_button)
            .Add("_redMarker", &OpenCriminalsPopupButton::_redMarker);
    }

protected:
    void OnDestroy() override;

private:
    void Clicked();
    void UpdateRedMarker();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _redMarker;
    PopupFactory* _popupFactory = nullptr;
    StaticDataProvider* _staticDataProvider = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Tween _redMarkerBounceTween;
    hud::Subscriptions _subscriptions;
    engine::EventToken _clickToken = 0;
};

class OpenGlobalUpgradesPopupButton : public engine::Component, public kelvo::IInjectable {
public:
    engine::Event<> OnClicked;

    // The marker waits for the first money change or the level's initialisation.
    void Construct(PopupFactory* popupFactory, ProgressService* progressService,
                   GlobalUpgradeService* globalUpgradeService, Level* level);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &OpenGlobalUpgradesPopupButton::_button)
            .Add("_redMarker", &OpenGlobalUpgradesPopupButton::_redMarker);
    }

protected:
    void OnDestroy() override;

private:
    void Clicked();
    void UpdateRedMarker();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _redMarker;
    PopupFactory* _popupFactory = nullptr;
    ProgressService* _progressService = nullptr;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    engine::Ref<Level> _level;
    engine::Tween _bounceTween;
    hud::Subscriptions _subscriptions;
    engine::EventToken _clickToken = 0;
};

// Has no marker: the button itself pulses while a level-up reward waits to be claimed.
class OpenProfilePopupButton : public engine::Component, public kelvo::IInjectable {
public:
    engine::Event<> OnClicked;

    void Construct(PopupFactory* popupFactory, ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) { f.Add("_button", &OpenProfilePopupButton::_button); }

protected:
    void OnDestroy() override;

private:
    void Clicked();
    void UpdateBounce();

    engine::Ref<engine::Button> _button;
    PopupFactory* _popupFactory = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Tween _bounceTween;
    hud::Subscriptions _subscriptions;
    engine::EventToken _clickToken = 0;
};

// Its marker follows the money only: full progress alone does not show it until the money
// next changes.
class OpenTravelPopupButton : public engine::Component, public kelvo::IInjectable {
public:
    engine::Event<> OnClicked;

    void Construct(PopupFactory* popupFactory, ProgressService* progressService, Level* level);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &OpenTravelPopupButton::_button)
            .Add("_redMarker", &OpenTravelPopupButton::_redMarker);
    }

protected:
    void OnDestroy() override;

private:
    void Clicked();
    void UpdateRedMarker();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _redMarker;
    PopupFactory* _popupFactory = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
    engine::Tween _redMarkerBounceTween;
    hud::Subscriptions _subscriptions;
    engine::EventToken _clickToken = 0;
};

}  // namespace game
