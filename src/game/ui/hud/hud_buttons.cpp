#include "game/ui/hud/hud_buttons.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/city/level.h"
#include "game/data/criminal_data.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/timer_texts.h"

namespace game {

namespace {

using hud::Listen;
using hud::Unlisten;


void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.Get())
        b->Interactable = interactable;
}

}  // namespace

// ---- CarSpeedButton ---------------------------------------------------------------------------

void CarSpeedButton::Construct(ProgressService* progressService, Level* level,
                               kelvo::IAudioPlayer* audioPlayer) {
    _progressService = progressService;
    _level = level;
    _audioPlayer = audioPlayer;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnGemsChanged, [this] { UpdateButton(); });
    _subscriptions.Add(progressService->OnPlayerExpChanged, [this] { UpdateButton(); });
    Unlisten(_button, _clickToken);
    _clickToken = Listen(_button, [this] { Clicked(); });
    UpdateButton();
}

int CarSpeedButton::GemCost() const {
    return _progressService->GetCurrentPlayerLevelConfig().CarSpeedButtonGemCost;
}

void CarSpeedButton::UpdateButton() {
    if (!_progressService)
        return;
    const Level* level = _level.Get();
    if (level && level->FreeCarSpeedButton) {
        hud::SetActive(_costText, false);
        hud::SetActive(_freeTextGo, true);
        SetInteractable(_button, true);
    } else {
        hud::SetActive(_costText, true);
        hud::SetText(_costText, std::string(GameConstants::GemsIconTag) + std::to_string(GemCost()));
        hud::SetActive(_freeTextGo, false);
        SetInteractable(_button, _progressService->Gems() >= GemCost());
    }
    UpdateRedMarker();
}

void CarSpeedButton::UpdateRedMarker() {
    const Level* level = _level.Get();
    if ((level && level->FreeCarSpeedButton) || _progressService->Gems() >= GemCost())
        hud::BounceMarker(_redMarker, _redMarkerBounceTween);
    else
        hud::ClearMarker(_redMarker, _redMarkerBounceTween);
}

void CarSpeedButton::Clicked() {
    Level* level = _level.Get();
    // The button is interactable only when the gems suffice or the use is free.
    if (!(level && level->FreeCarSpeedButton))
        _progressService->SetGems(_progressService->Gems() - GemCost());
    if (_isActive) {
        _timer = std::clamp(_timer + BoostSeconds, 0.0f, MaxSeconds);
    } else {
        hud::SetActive(_timerText, true);
        _timer = BoostSeconds;
        _isActive = true;
        if (level)
            level->SetCarSpeedButtonMultiplier(2);
    }
    if (engine::ParticleSystem* ps = _activatePs.Get())
        ps->Play();
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::PurchaseGlobalUpgrade);
    hud::SetText(_timerText, CooldownText(_timer));
}

void CarSpeedButton::Update() {
    if (!_isActive)
        return;
    if (_timer > 0) {
        _timer -= static_cast<float>(engine::Time::DeltaTime());
    } else {
        hud::SetActive(_timerText, false);
        _isActive = false;
        if (Level* level = _level.Get())
            level->SetCarSpeedButtonMultiplier(1);
    }
    hud::SetText(_timerText, CooldownText(_timer));
}

void CarSpeedButton::OnDestroy() {
    _subscriptions.Clear();
    Unlisten(_button, _clickToken);
    _redMarkerBounceTween.Kill();
}

// ---- OpenCriminalsPopupButton -----------------------------------------------------------------

void OpenCriminalsPopupButton::Construct(PopupFactory* popupFactory,
                                         StaticDataProvider* staticDataProvider,
                                         ProgressService* progressService) {
    _popupFactory = popupFactory;
    _staticDataProvider = staticDataProvider;
    _progressService = progressService;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnEvidenceChanged, [this] { UpdateRedMarker(); });
    Unlisten(_button, _clickToken);
    _clickToken = Listen(_button, [this] { Clicked(); });
    UpdateRedMarker();
}

void OpenCriminalsPopupButton::Clicked() {
    _popupFactory->CreateCriminalsPopup();
    OnClicked.Raise();
}

void OpenCriminalsPopupButton::UpdateRedMarker() {
    const int evidence = _progressService->Evidence();
    const auto& criminals = _staticDataProvider->CriminalDataList();
    const bool arrestable = std::any_of(criminals.begin(), criminals.end(), [&](CriminalData* c) {
        return c && !_progressService->GetCriminalArrested(c) &&
               _progressService->GetCriminalUnlocked(c) && evidence >= c->RequiredEvidence;
    });
    if (arrestable)
        hud::BounceMarker(_redMarker, _redMarkerBounceTween);
    else
        hud::ClearMarker(_redMarker, _redMarkerBounceTween);
}

void OpenCriminalsPopupButton::OnDestroy() {
    _subscriptions.Clear();
    Unlisten(_button, _clickToken);
    _redMarkerBounceTween.Kill();
}

// ---- OpenGlobalUpgradesPopupButton ------------------------------------------------------------

void OpenGlobalUpgradesPopupButton::Construct(PopupFactory* popupFactory,
                                              ProgressService* progressService,
                                              GlobalUpgradeService* globalUpgradeService,
                                              Level* level) {
    _popupFactory = popupFactory;
    _progressService = progressService;
    _globalUpgradeService = globalUpgradeService;
    _level = level;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateRedMarker(); });
    _subscriptions.Add(level->OnInitialized, [this] { UpdateRedMarker(); });
    Unlisten(_button, _clickToken);
    _clickToken = Listen(_button, [this] { Clicked(); });
}

void OpenGlobalUpgradesPopupButton::Clicked() {
    _popupFactory->CreateGlobalUpgradePopup();
    OnClicked.Raise();
}

void OpenGlobalUpgradesPopupButton::UpdateRedMarker() {
    const BigAmount money = _progressService->Money();
    const auto& upgrades = _globalUpgradeService->AvailableUpgrades;
    const bool affordable = std::any_of(upgrades.begin(), upgrades.end(),
                                        [&](GlobalUpgrade* u) { return u && u->Cost <= money; });
    if (affordable)
        hud::BounceMarker(_redMarker, _bounceTween);
    else
        hud::ClearMarker(_redMarker, _bounceTween);
}

void OpenGlobalUpgradesPopupButton::OnDestroy() {
    _subscriptions.Clear();
    Unlisten(_button, _clickToken);
    _bounceTween.Kill();
}

// ---- OpenProfilePopupButton -------------------------------------------------------------------

void OpenProfilePopupButton::Construct(PopupFactory* popupFactory,
                                       ProgressService* progressService) {
    _popupFactory = popupFactory;
    _progressService = progressService;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnPlayerLevelUpRewardChanged, [this] { UpdateBounce(); });
    Unlisten(_button, _clickToken);
    _clickToken = Listen(_button, [this] { Clicked(); });
    UpdateBounce();
}

void OpenProfilePopupButton::Clicked() {
    _popupFactory->CreateProfilePopup();
    OnClicked.Raise();
}

void OpenProfilePopupButton::UpdateBounce() {
    engine::Button* button = _button.Get();
    if (!button)
        return;
    if (_progressService->PlayerLevelUpReward() > 0) {
        if (!_bounceTween.IsActive())
            _bounceTween = hud::StartBounce(button->GetTransform());
    } else {
        _bounceTween.Kill();
        button->GetTransform().SetLocalScale(engine::Vector3::One());
    }
}

void OpenProfilePopupButton::OnDestroy() {
    _subscriptions.Clear();
    Unlisten(_button, _clickToken);
    _bounceTween.Kill();
}

// ---- OpenTravelPopupButton --------------------------------------------------------------------

void OpenTravelPopupButton::Construct(PopupFactory* popupFactory,
                                      ProgressService* progressService, Level* level) {
    _popupFactory = popupFactory;
    _progressService = progressService;
    _level = level;
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateRedMarker(); });
    Unlisten(_button, _clickToken);
    _clickToken = Listen(_button, [this] { Clicked(); });
    UpdateRedMarker();
}

void OpenTravelPopupButton::Clicked() {
    _popupFactory->CreateTravelPopup();
    OnClicked.Raise();
}

void OpenTravelPopupButton::UpdateRedMarker() {
    const Level* level = _level.Get();
    if (level && level->LevelProgress() >= 1 &&
        _progressService->Money() >= level->TravelToNextLevelCost)
        hud::BounceMarker(_redMarker, _redMarkerBounceTween);
    else
        hud::ClearMarker(_redMarker, _redMarkerBounceTween);
}

void OpenTravelPopupButton::OnDestroy() {
    _subscriptions.Clear();
    Unlisten(_button, _clickToken);
    _redMarkerBounceTween.Kill();
}

// The container finds each element's services through these.
kelvo::MethodInfo CarSpeedButton::ConstructMethodInfo() { return kelvo::MethodOf<&CarSpeedButton::Construct>(); }
kelvo::MethodInfo OpenCriminalsPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenCriminalsPopupButton::Construct>(); }
kelvo::MethodInfo OpenGlobalUpgradesPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenGlobalUpgradesPopupButton::Construct>(); }
kelvo::MethodInfo OpenProfilePopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenProfilePopupButton::Construct>(); }
kelvo::MethodInfo OpenTravelPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenTravelPopupButton::Construct>(); }

}  // namespace game
