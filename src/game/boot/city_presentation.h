#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

// On the loading screen: the name and picture of the city being loaded, the one the saved
// level count points at (odd: the first entry, even: the second), kept current every frame
// since travel raises the count just before the cover fades in.
class LoadingScreenCity : public engine::Component {
public:
    std::vector<std::string> CityNames;
    std::vector<engine::Sprite*> CityPictures;
    engine::Ref<engine::Text> _cityName;
    engine::Ref<engine::Image> _cityPicture;

    // 0 for an odd level count, 1 for an even one, as the level scenes alternate.
    static int CityIndex(int levelCount);

    static void DeclareFields(auto& f) {
        f.Add("CityNames", &LoadingScreenCity::CityNames)
            .Add("CityPictures", &LoadingScreenCity::CityPictures)
            .Add("_cityName", &LoadingScreenCity::_cityName)
            .Add("_cityPicture", &LoadingScreenCity::_cityPicture);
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
    void OnDestroy() override;

private:
    void Toggle();
    void Show();
    int _subscription = -1;
};

}  // namespace game
