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

namespace hud {

// A HUD button with an optional red marker over it. From Construct on it takes its clicks; when
// it goes it lets go of the button, of what it watches and of its pulse.
class HudButton : public engine::Component, public kelvo::IInjectable {
protected:
    // Drops what an earlier Construct listened to; the caller then adds what it watches.
    void ListenAgain() {
        _subscriptions.Clear();
        _click = Listen(_button, [this] { Clicked(); });
    }
    virtual void Clicked() = 0;
    // Pulses the marker while there is something to do behind the button, else hides it.
    void ShowMarker(bool show) {
        if (show)
            BounceMarker(_redMarker, _bounceTween);
        else
            ClearMarker(_redMarker, _bounceTween);
    }
    void OnDestroy() override {
        _subscriptions.Clear();
        _bounceTween.Kill();
    }

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _redMarker;
    engine::Tween _bounceTween;
    Subscriptions _subscriptions;

private:
    engine::Event<>::Subscription _click;
};

}  // namespace hud

// Buys the level's car speed boost (twice the speed for 180 s, for gems or free when the
// tutorial says so; taps while it runs add 180 s, up to 3600 s left) and shows its time left.
class CarSpeedButton : public hud::HudButton {
public:
    void Construct(ProgressService* progressService, Level* level,
                   kelvo::IAudioPlayer* audioPlayer);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    // Cost or free text, interactability, marker. The tutorial calls it after changing the
    // level's free use.
    void UpdateButton();

    bool IsActive() const;
    float SecondsLeft() const;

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

private:
    int GemCost() const;
    void Clicked() override;
    void UpdateRedMarker();
    void ShowTimer();

    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _freeTextGo;
    engine::Ref<engine::ParticleSystem> _activatePs;
    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
};

// The four HUD buttons that open a popup; each raises OnClicked after opening it (the
// tutorial waits for it).
class OpenPopupButton : public hud::HudButton {
public:
    engine::Event<> OnClicked;

protected:
    virtual void Open(PopupFactory& popupFactory) = 0;

    PopupFactory* _popupFactory = nullptr;

private:
    void Clicked() final;
};

class OpenCriminalsPopupButton : public OpenPopupButton {
public:
    void Construct(PopupFactory* popupFactory, StaticDataProvider* staticDataProvider,
                   ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &OpenCriminalsPopupButton::_button)
            .Add("_redMarker", &OpenCriminalsPopupButton::_redMarker);
    }

private:
    void Open(PopupFactory& popupFactory) override;
    void UpdateRedMarker();

    StaticDataProvider* _staticDataProvider = nullptr;
    ProgressService* _progressService = nullptr;
};

class OpenGlobalUpgradesPopupButton : public OpenPopupButton {
public:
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

private:
    void Open(PopupFactory& popupFactory) override;
    void UpdateRedMarker();

    ProgressService* _progressService = nullptr;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    engine::Ref<Level> _level;
};

// Has no marker: the button itself pulses while a level-up reward waits to be claimed.
class OpenProfilePopupButton : public OpenPopupButton {
public:
    void Construct(PopupFactory* popupFactory, ProgressService* progressService);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) { f.Add("_button", &OpenProfilePopupButton::_button); }

private:
    void Open(PopupFactory& popupFactory) override;
    void UpdateBounce();

    ProgressService* _progressService = nullptr;
};

// Its marker follows the money only: full progress alone does not show it until the money
// next changes.
class OpenTravelPopupButton : public OpenPopupButton {
public:
    void Construct(PopupFactory* popupFactory, ProgressService* progressService, Level* level);
    // Defined beside Construct, where the services it takes are complete types.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &OpenTravelPopupButton::_button)
            .Add("_redMarker", &OpenTravelPopupButton::_redMarker);
    }

private:
    void Open(PopupFactory& popupFactory) override;
    void UpdateRedMarker();

    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
};

}  // namespace game
