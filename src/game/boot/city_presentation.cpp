#include "game/boot/city_presentation.h"

#include "engine/audio/audio_source.h"
#include "engine/prefs/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/container/dependency_container.h"
#include "game/data/progress_service.h"

namespace game {

int LoadingScreenCity::CityIndex(int levelCount) { return levelCount % 2 == 0 ? 1 : 0; }

void LoadingScreenCity::Update() {
    int levelCount = 1;
    const ProgressService* progress = nullptr;
    if (kelvo::IGame* game = kelvo::BootstrapGame::Game())
        progress = game->DependencyContainer()->Single<ProgressService>();
    if (progress)
        levelCount = progress->LevelCount();
    else
        levelCount = engine::KeyValueStore::Current().GetInt(ProgressService::LevelCountKey, 1);
    const int index = CityIndex(levelCount);
    if (index == _shown)
        return;
    _shown = index;
    if (_cityName && index < static_cast<int>(CityNames.size()))
        _cityName->SetText(CityNames[static_cast<std::size_t>(index)]);
    if (_cityPicture && index < static_cast<int>(CityPictures.size()))
        _cityPicture->Sprite = CityPictures[static_cast<std::size_t>(index)];
}

void MuteButton::Start() {
    engine::AudioSource::SetAllMuted(engine::KeyValueStore::Current().GetInt(MutedKey, 0) != 0);
    if (_button)
        _subscription = static_cast<int>(_button->OnClick.Add([this] { Toggle(); }));
    Show();
}

void MuteButton::OnDestroy() {
    if (_button && _subscription >= 0)
        _button->OnClick.Remove(static_cast<engine::EventToken>(_subscription));
}

void MuteButton::Toggle() {
    const bool muted = !engine::AudioSource::AllMuted();
    engine::AudioSource::SetAllMuted(muted);
    engine::KeyValueStore::Current().SetInt(MutedKey, muted ? 1 : 0);
    Show();
}

void MuteButton::Show() {
    if (_icon)
        _icon->Sprite = engine::AudioSource::AllMuted() ? SoundOffSprite : SoundOnSprite;
}

}  // namespace game
