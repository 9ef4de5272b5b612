#include "game/ui/hud/hud_counters.h"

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
    const long long shown = std::isfinite(reached) ? std::llround(reached) : 0;
    return std::to_string(shown) + "/" + std::to_string(total);
}

std::string PlayerExpText(const ProgressService& progress, const StaticDataProvider& staticData) {
    if (progress.IsPlayerMaxLevel())
        return "MAX LEVEL";
    const auto& levels = staticData.PlayerLevelConfigData()->PlayerLevelConfigs;
    const int level = progress.PlayerLevel();
    const int cur = levels[static_cast<std::size_t>(level - 1)].RequiredExp;
    const int prev = level < 2 ? 0 : levels[static_cast<std::size_t>(level - 2)].RequiredExp;
    return std::to_string(progress.PlayerExp() - prev) + "/" + std::to_string(cur - prev);
}

void MoneyCounter::Construct(ProgressService* progressService) {
    _progressService = progressService;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { Refresh(); });
    Refresh();
}

void MoneyCounter::Refresh() { hud::SetText(_counterText, hud::Display(_progressService->Money())); }

void EvidenceCounter::Construct(ProgressService* progressService) {
    _progressService = progressService;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnEvidenceChanged, [this] { Refresh(); });
    Refresh();
}

void EvidenceCounter::Refresh() {
    hud::SetText(_counterText, std::to_string(_progressService->Evidence()));
}

void GemsCounter::Construct(ProgressService* progressService) {
    _progressService = progressService;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnGemsChanged, [this] { Refresh(); });
    Refresh();
}

void GemsCounter::Refresh() { hud::SetText(_counterText, std::to_string(_progressService->Gems())); }

void PlayerExpCounter::Construct(ProgressService* progressService,
                                 StaticDataProvider* staticDataProvider) {
    _progressService = progressService;
    _staticDataProvider = staticDataProvider;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnPlayerExpChanged, [this] { Refresh(); });
    Refresh();
}

void PlayerExpCounter::Refresh() {
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(_progressService->GetCurrentPlayerLevelProgress());
    hud::SetText(_levelText, std::to_string(_progressService->PlayerLevel()));
    if (_expText)
        hud::SetText(_expText, PlayerExpText(*_progressService, *_staticDataProvider));
}

void PoliceStationsUpgradesCounter::Construct(Level* level) {
    _level = level;
    _subscriptions.Clear();
    _subscriptions.Add(level->OnLevelProgressChanged, [this] { Refresh(); });
    Refresh();
}

void PoliceStationsUpgradesCounter::Refresh() {
    Level* level = _level.Get();
    if (!level)
        return;
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(level->LevelProgress());
    int total = 0;
    for (const auto& district : level->Districts) {
        if (district && district->PoliceStation)
            total += PoliceStation::GetUpgradesCount();
    }
    hud::SetText(_upgradesCounterText, UpgradesCounterText(level->LevelProgress(), total));
}

// The container finds each element's services through these.
kelvo::MethodInfo MoneyCounter::ConstructMethodInfo() { return kelvo::MethodOf<&MoneyCounter::Construct>(); }
kelvo::MethodInfo EvidenceCounter::ConstructMethodInfo() { return kelvo::MethodOf<&EvidenceCounter::Construct>(); }
kelvo::MethodInfo GemsCounter::ConstructMethodInfo() { return kelvo::MethodOf<&GemsCounter::Construct>(); }
kelvo::MethodInfo PlayerExpCounter::ConstructMethodInfo() { return kelvo::MethodOf<&PlayerExpCounter::Construct>(); }
kelvo::MethodInfo PoliceStationsUpgradesCounter::ConstructMethodInfo() { return kelvo::MethodOf<&PoliceStationsUpgradesCounter::Construct>(); }

}  // namespace game
