/*
 * Drives the small visuals of the loading screen and the city: the city's name and picture, the
 * sound switch, a car's flashing lamps and the arrows for new players. Apart from the switch,
 * which reacts to clicks, these components poll: each frame they read progress, level or mover
 * state and work out afresh what should be showing. Little is remembered between frames: the city
 * last shown and the arrows' resting heights. Missing references are skipped, so a partly wired
 * object still runs.
 */
#include "game/boot/city_presentation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/prefs/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/container/dependency_container.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/police_station.h"
#include "game/data/progress_service.h"

namespace game {

// Counts 1, 2, 3 give 0, 1, 0. Comparing the remainder with 0 also holds for negative odd counts,
// where it is -1.
int LoadingScreenCity::CityIndex(int levelCount) { return levelCount % 2 == 0 ? 1 : 0; }

std::string LoadingScreenCity::LoadingText(int dots) {
    dots = std::clamp(dots, 0, 3);
    std::string text = "Loading" + std::string(static_cast<std::size_t>(dots), '.');
    // For 1 dot, one visible dot is followed by two whose colour has alpha 00, so the text always
    // holds three dots and keeps its width. At 3 there is nothing left to hide and the tag is
    // dropped.
    if (dots < 3)
        text +=
            "<color=#FFFFFF00>" + std::string(static_cast<std::size_t>(3 - dots), '.') + "</color>";
    return text;
}

void LoadingScreenCity::Update() {
    if (_cover)
        _cover->BlocksRaycasts = _cover->Alpha() > 0;
    // Without a cover the dots run all the time. The count steps every 0.35 s through 0 to 3: at
    // 1.0 s, 1.0 / 0.35 is 2.86, which gives 2 dots.
    if (_loadingText && (!_cover || _cover->Alpha() > 0)) {
        // Unscaled time: the dots keep going whatever the game's time scale.
        const int dots = static_cast<int>(engine::Time::RealtimeSinceStartup() / DotSeconds) % 4;
        _loadingText->SetText(LoadingText(dots));
    }
    int levelCount = 1;
    const ProgressService* progress = nullptr;
    if (kelvo::IGame* game = kelvo::BootstrapGame::Game())
        progress = game->DependencyContainer()->Single<ProgressService>();
    // The live service wins; the stored count stands in while there is no game or no
    // ProgressService yet, and a store without the key counts as level 1.
    if (progress)
        levelCount = progress->LevelCount();
    else
        levelCount = engine::KeyValueStore::Current().GetInt(ProgressService::LevelCountKey, 1);
    const int index = CityIndex(levelCount);
    // _shown starts at -1, which CityIndex never returns, so the first Update always fills in the
    // name and picture. Later frames stop here until the parity of the count changes.
    if (index == _shown)
        return;
    _shown = index;
    if (_cityName && index < static_cast<int>(CityNames.size()))
        _cityName->SetText(CityNames[static_cast<std::size_t>(index)]);
    if (_cityPicture && index < static_cast<int>(CityPictures.size()))
        _cityPicture->Sprite = CityPictures[static_cast<std::size_t>(index)];
}

void MuteButton::Start() {
    // The saved choice is applied before Show, which picks the icon from the engine's mute state
    // and not from the store. With nothing saved the sound is on.
    engine::AudioSource::SetAllMuted(engine::KeyValueStore::Current().GetInt(MutedKey, 0) != 0);
    if (_button)
        _click = _button->OnClick.Subscribe([this] { Toggle(); });
    Show();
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

void LightBar::Update() {
    const bool driving = _mover && _mover->IsMoving();
    // Time is cut into quarter seconds and even ones are red: at 0.3 s, 0.3 * 4 is 1.2, cut to 1,
    // so blue is lit.
    const bool redTurn =
        static_cast<long long>(engine::Time::TimeSinceStart() * FlashesPerSecond) % 2 == 0;
    if (_redLit && _redLit->ActiveSelf() != (driving && redTurn))
        _redLit->SetActive(driving && redTurn);
    if (_blueLit && _blueLit->ActiveSelf() != (driving && !redTurn))
        _blueLit->SetActive(driving && !redTurn);
}

void FirstStepsHint::Start() {
    // The resting height has to be taken before the first Place, which overwrites y every frame
    // the arrow shows; reading it later would take a bounced height as the base.
    if (_stationArrow)
        _stationArrowHeight = _stationArrow->GetTransform().LocalPosition().y;
    if (_districtArrow)
        _districtArrowHeight = _districtArrow->GetTransform().LocalPosition().y;
}

void FirstStepsHint::Update() {
    bool stationHint = false;
    bool districtHint = false;
    const ProgressService* progress = nullptr;
    if (kelvo::IGame* game = kelvo::BootstrapGame::Game())
        progress = game->DependencyContainer()->Single<ProgressService>();
    if (_level && _level->Districts.size() >= 2 && _level->Districts[0] && _level->Districts[1]) {
        const District& first = *_level->Districts[0];
        const District& second = *_level->Districts[1];
        const PoliceStation* station = first.PoliceStation.Get();
        // Level 1 is what opening gives; the first upgrade is the first step.
        stationHint = station && station->Unlocked && station->UpgradeLevel <= 1;
        // The station hint rules this one out, so at most one arrow shows at a time. The progress
        // test must stay ahead of the Money call, since there may be no service.
        districtHint = !stationHint && first.Unlocked && second.IsOfferedToUnlock() && progress &&
                       progress->Money() >= second.UnlockCost;
    }
    Place(_stationArrow.Get(), stationHint, _stationArrowHeight);
    Place(_districtArrow.Get(), districtHint, _districtArrowHeight);
}

void FirstStepsHint::Place(engine::GameObject* arrow, bool shown, float baseHeight) {
    if (!arrow)
        return;
    if (arrow->ActiveSelf() != shown)
        arrow->SetActive(shown);
    if (!shown)
        return;
    // The sine is mapped to 0..1, so the arrow moves between its base and 0.6 above it, never
    // below. At 1/6 s the phase is a quarter turn, the sine is 1 and the arrow is at the top.
    const double phase = engine::Time::TimeSinceStart() * BouncesPerSecond * 2 * 3.14159265358979;
    engine::Vector3 position = arrow->GetTransform().LocalPosition();
    position.y = baseHeight + BounceHeight * static_cast<float>(0.5 + 0.5 * std::sin(phase));
    arrow->GetTransform().SetLocalPosition(position);
}

}  // namespace game
