/*
 * Turns game state into the texts and slider values of the HUD counters. Each counter's Construct
 * stores its sources and then calls Watch, which subscribes Refresh to one event and runs it right
 * away, so the sources must be set first. From then on each raise of that event rebuilds the
 * display from the current state. The three resource counters share one Construct and Refresh and
 * differ only in the event and the figure they supply.
 */
#include "game/ui/hud/hud_counters.h"

#include <algorithm>
#include <cmath>

#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/player_level_config.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"

namespace game {

std::string UpgradesCounterText(float levelProgress, int total) {
    const float reached = levelProgress * static_cast<float>(total);
    // Rounding NaN or infinity has no defined result, so a non-finite product shows as 0. Progress
    // 0.5 of 30 reads "15/30".
    const long long shown = std::isfinite(reached) ? std::llround(reached) : 0;
    return std::to_string(shown) + "/" + std::to_string(total);
}

std::string PlayerExpText(const ProgressService& progress, const StaticDataProvider& staticData) {
    if (progress.IsPlayerMaxLevel())
        return "MAX LEVEL";
    const auto& levels = staticData.PlayerLevelConfigData()->PlayerLevelConfigs;
    const int level = progress.PlayerLevel();
    // RequiredExp is read as a running total: entry level - 1 ends the current level and the entry
    // before it starts it. With entries 100 and 250, a level 2 player at 130 reads "30/150". The
    // level must be at least 1, or the index wraps round.
    const int cur = levels[static_cast<std::size_t>(level - 1)].RequiredExp;
    const int prev = level < 2 ? 0 : levels[static_cast<std::size_t>(level - 2)].RequiredExp;
    // Experience below the level's start (a damaged save, an older table) counts as none yet.
    return std::to_string(std::max(0, progress.PlayerExp() - prev)) + "/" +
           std::to_string(cur - prev);
}

void ResourceCounter::Construct(ProgressService* progressService) {
    _progressService = progressService;
    Watch(Changed(*progressService));
}

void ResourceCounter::Refresh() { hud::SetText(_counterText, Figure(*_progressService)); }

engine::Event<>& MoneyCounter::Changed(ProgressService& progress) const {
    return progress.OnMoneyChanged;
}
std::string MoneyCounter::Figure(const ProgressService& progress) const {
    return hud::Display(progress.Money());
}

engine::Event<>& EvidenceCounter::Changed(ProgressService& progress) const {
    return progress.OnEvidenceChanged;
}
std::string EvidenceCounter::Figure(const ProgressService& progress) const {
    return std::to_string(progress.Evidence());
}

engine::Event<>& GemsCounter::Changed(ProgressService& progress) const {
    return progress.OnGemsChanged;
}
std::string GemsCounter::Figure(const ProgressService& progress) const {
    return std::to_string(progress.Gems());
}

void PlayerExpCounter::Construct(ProgressService* progressService,
                                 StaticDataProvider* staticDataProvider) {
    _progressService = progressService;
    _staticDataProvider = staticDataProvider;
    Watch(progressService->OnPlayerExpChanged);
}

void PlayerExpCounter::Refresh() {
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(_progressService->GetCurrentPlayerLevelProgress());
    hud::SetText(_levelText, std::to_string(_progressService->PlayerLevel()));
    // SetText copes with a missing text by itself; this check spares the level table lookup when
    // there is nothing to show it in.
    if (_expText)
        hud::SetText(_expText, PlayerExpText(*_progressService, *_staticDataProvider));
}

void PoliceStationsUpgradesCounter::Construct(Level* level) {
    _level = level;
    Watch(level->OnLevelProgressChanged);
}

void PoliceStationsUpgradesCounter::Refresh() {
    Level* level = _level.Get();
    if (!level)
        return;
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(level->LevelProgress());
    // Districts that are empty or have no station add nothing. Three stations of 10 upgrades at
    // progress 0.4 read "12/30".
    int total = 0;
    for (const auto& district : level->Districts) {
        if (district && district->PoliceStation)
            total += PoliceStation::GetUpgradesCount();
    }
    hud::SetText(_upgradesCounterText, UpgradesCounterText(level->LevelProgress(), total));
}

// The container finds each element's services through these.
kelvo::MethodInfo ResourceCounter::ConstructMethodInfo() { return kelvo::MethodOf<&ResourceCounter::Construct>(); }
kelvo::MethodInfo PlayerExpCounter::ConstructMethodInfo() { return kelvo::MethodOf<&PlayerExpCounter::Construct>(); }
kelvo::MethodInfo PoliceStationsUpgradesCounter::ConstructMethodInfo() { return kelvo::MethodOf<&PoliceStationsUpgradesCounter::Construct>(); }

}  // namespace game
