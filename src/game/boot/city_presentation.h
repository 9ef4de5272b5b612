#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
class Button;
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace engine {
class GameObject;
}

namespace game {

class Level;
class MoveByWaypoints;

// On the loading screen: the name and picture of the city being loaded, the one the saved
// level count points at (odd: the first entry, even: the second), kept current every frame
// since travel raises the count just before the cover fades in. The cover takes touches only
// while it shows: once faded out, presses reach the city below.
class LoadingScreenCity : public engine::Component {
public:
    std::vector<std::string> CityNames;
    std::vector<engine::Sprite*> CityPictures;
    engine::Ref<engine::Text> _cityName;
    engine::Ref<engine::Image> _cityPicture;
    engine::Ref<engine::CanvasGroup> _cover;
    // "Loading" with dots that come and go, so the screen shows it is working; optional.
    engine::Ref<engine::Text> _loadingText;

    // 0 for an odd level count, 1 for an even one, as the level scenes alternate.
    static int CityIndex(int levelCount);
    // "Loading" and `dots` of 0 to 3 dots; the rest are drawn clear, so the word stays put.
    static std::string LoadingText(int dots);
    static constexpr double DotSeconds = 0.35;

    static void DeclareFields(auto& f) {
        f.Add("CityNames", &LoadingScreenCity::CityNames)
            .Add("CityPictures", &LoadingScreenCity::CityPictures)
            .Add("_cityName", &LoadingScreenCity::_cityName)
            .Add("_cityPicture", &LoadingScreenCity::_cityPicture)
            .Add("_cover", &LoadingScreenCity::_cover)
            .Add("_loadingText", &LoadingScreenCity::_loadingText);
    }

protected:
    void Update() override;

private:
    int _shown = -1;
};

// The sound on/off switch: mutes every sound (effects, music, ambience), and keeps the choice
// in the save so the next start is as quiet.
class MuteButton : public engine::Component {
public:
    static constexpr std::string_view MutedKey = "SoundMuted";

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _icon;
    engine::Sprite* SoundOnSprite = nullptr;
    engine::Sprite* SoundOffSprite = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("_button", &MuteButton::_button)
            .Add("_icon", &MuteButton::_icon)
            .Add("SoundOnSprite", &MuteButton::SoundOnSprite)
            .Add("SoundOffSprite", &MuteButton::SoundOffSprite);
    }

protected:
    void Start() override;

private:
    void Toggle();
    void Show();
    engine::Event<>::Subscription _click;
};

// A police car's light bar: its red and blue lamps take turns while the car drives, and both
// stay dark while it stands.
class LightBar : public engine::Component {
public:
    static constexpr float FlashesPerSecond = 4;

    engine::Ref<MoveByWaypoints> _mover;
    engine::Ref<engine::GameObject> _redLit;
    engine::Ref<engine::GameObject> _blueLit;

    static void DeclareFields(auto& f) {
        f.Add("_mover", &LightBar::_mover)
            .Add("_redLit", &LightBar::_redLit)
            .Add("_blueLit", &LightBar::_blueLit);
    }

protected:
    void Update() override;
};

// Bouncing arrows that tell a new player what to tap first: over the first station while it
// is open and not yet upgraded, and over the next district while it is offered and the money
// covers it. They go for good once the player has done each.
class FirstStepsHint : public engine::Component {
public:
    static constexpr float BounceHeight = 0.6f;
    static constexpr float BouncesPerSecond = 1.5f;

    engine::Ref<Level> _level;
    engine::Ref<engine::GameObject> _stationArrow;
    engine::Ref<engine::GameObject> _districtArrow;

    static void DeclareFields(auto& f) {
        f.Add("_level", &FirstStepsHint::_level)
            .Add("_stationArrow", &FirstStepsHint::_stationArrow)
            .Add("_districtArrow", &FirstStepsHint::_districtArrow);
    }

protected:
    void Start() override;
    void Update() override;

private:
    void Place(engine::GameObject* arrow, bool shown, float baseHeight);
    float _stationArrowHeight = 0;
    float _districtArrowHeight = 0;
};

}  // namespace game
