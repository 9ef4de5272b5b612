/*
 * Connects five HUD buttons to the game's services. Each Construct stores its service pointers,
 * calls ListenAgain to take clicks and drop older subscriptions, and only then subscribes to the
 * changes that can alter the button's look. The handlers keep no state of their own: they read
 * money, gems, evidence or reward afresh and show or hide a marker, a text or a pulse. A click
 * arrives at Clicked, which buys the boost for the car speed button, and for the popup buttons
 * runs the subclass's Open and then raises OnClicked.
 */
#include "game/ui/hud/hud_buttons.h"

#include <algorithm>

#include "game/city/level.h"
#include "game/data/criminal_data.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"
#include "game/economy/purchase.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/timer_texts.h"

namespace game {

namespace {

// An empty or expired reference is skipped, so a button that is not assigned costs nothing but its
// state.
void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.Get())
        b->Interactable = interactable;
}

}  // namespace

// ---- OpenPopupButton --------------------------------------------------------------------------

void OpenPopupButton::Clicked() {
    // The pointer is dereferenced unchecked: each Construct stores it before ListenAgain, so no
    // click can arrive before it is set. Open runs first, so listeners of OnClicked run after the
    // popup was requested.
    Open(*_popupFactory);
    OnClicked.Raise();
}

// ---- CarSpeedButton ---------------------------------------------------------------------------

void CarSpeedButton::Construct(ProgressService* progressService, Level* level,
                               kelvo::IAudioPlayer* audioPlayer) {
    _progressService = progressService;
    _level = level;
    _audioPlayer = audioPlayer;
    // Must come before the Add calls, since it clears _subscriptions and would drop them too. It
    // also keeps a second Construct from doubling the handlers.
    ListenAgain();
    _subscriptions.Add(progressService->OnGemsChanged, [this] { UpdateButton(); });
    // Without a level, GemCost falls back on the current player level's config, so experience can
    // change the price as well as the gems can.
    _subscriptions.Add(progressService->OnPlayerExpChanged, [this] { UpdateButton(); });
    UpdateButton();
}

// The level's own price wins while the level exists. The fallback needs _progressService, which
// UpdateButton checks before it asks for the cost.
int CarSpeedButton::GemCost() const {
    const Level* level = _level.Get();
    return level ? level->CarsSpeedBoostGemCost()
                 : _progressService->GetCurrentPlayerLevelConfig().CarSpeedButtonGemCost;
}

bool CarSpeedButton::IsActive() const {
    const Level* level = _level.Get();
    return level && level->CarsSpeedBoostActive();
}

float CarSpeedButton::SecondsLeft() const {
    const Level* level = _level.Get();
    return level ? level->CarsSpeedBoostSecondsLeft() : 0;
}

void CarSpeedButton::UpdateButton() {
    // This method is public and may be called before Construct; everything below, the marker
    // included, reads the service.
    if (!_progressService)
        return;
    const Level* level = _level.Get();
    // Both branches set both texts, so the button can switch between free and paid in either
    // direction. With a cost of 5, 4 gems leave it disabled and 5 enable it.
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

// Uses the same condition as the button's interactability, so UpdateButton leaves the two in
// agreement.
void CarSpeedButton::UpdateRedMarker() {
    const Level* level = _level.Get();
    ShowMarker((level && level->FreeCarSpeedButton) || _progressService->Gems() >= GemCost());
}

void CarSpeedButton::Clicked() {
    Level* level = _level.Get();
    // Any result but Bought ends here, without particles or sound.
    if (!level || level->SpeedUpCars() != PurchaseResult::Bought)
        return;
    if (engine::ParticleSystem* ps = _activatePs.Get())
        ps->Play();
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::PurchaseGlobalUpgrade);
    // Shows the time at once instead of at the next Update.
    ShowTimer();
}

void CarSpeedButton::Update() {
    ShowTimer();
}

// Polled from Update, so the text disappears by itself once the boost has run out. The string is
// rewritten only while it is visible.
void CarSpeedButton::ShowTimer() {
    const bool active = IsActive();
    hud::SetActive(_timerText, active);
    if (active)
        hud::SetText(_timerText, CooldownText(SecondsLeft()));
}

// ---- OpenCriminalsPopupButton -----------------------------------------------------------------

void OpenCriminalsPopupButton::Construct(PopupFactory* popupFactory,
                                         StaticDataProvider* staticDataProvider,
                                         ProgressService* progressService) {
    _popupFactory = popupFactory;
    _staticDataProvider = staticDataProvider;
    _progressService = progressService;
    ListenAgain();
    _subscriptions.Add(progressService->OnEvidenceChanged, [this] { UpdateRedMarker(); });
    UpdateRedMarker();
}

void OpenCriminalsPopupButton::Open(PopupFactory& popupFactory) {
    popupFactory.CreateCriminalsPopup();
}

void OpenCriminalsPopupButton::UpdateRedMarker() {
    const int evidence = _progressService->Evidence();
    const auto& criminals = _staticDataProvider->CriminalDataList();
    // Null entries are skipped by the first test. Evidence equal to the requirement is enough: 30
    // against 30 shows the marker if that criminal is unlocked and not yet arrested. An empty list
    // hides it.
    const bool arrestable = std::any_of(criminals.begin(), criminals.end(), [&](CriminalData* c) {
        return c && !_progressService->GetCriminalArrested(c) &&
               _progressService->GetCriminalUnlocked(c) && evidence >= c->RequiredEvidence;
    });
    ShowMarker(arrestable);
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
    ListenAgain();
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateRedMarker(); });
    // The level must not be null here, as its event is reached directly.
    _subscriptions.Add(level->OnInitialized, [this] { UpdateRedMarker(); });
}

void OpenGlobalUpgradesPopupButton::Open(PopupFactory& popupFactory) {
    popupFactory.CreateGlobalUpgradePopup();
}

void OpenGlobalUpgradesPopupButton::UpdateRedMarker() {
    const BigAmount money = _progressService->Money();
    const auto& upgrades = _globalUpgradeService->AvailableUpgrades;
    // One affordable upgrade is enough. Amounts of different exponents compare by exponent: a cost
    // of 9.9 × 10^3 against 1 × 10^4 is affordable because 3 < 4, although its mantissa is larger.
    // Money that is NaN affords nothing.
    const bool affordable = std::any_of(upgrades.begin(), upgrades.end(),
                                        [&](GlobalUpgrade* u) { return u && u->Cost <= money; });
    ShowMarker(affordable);
}

// ---- OpenProfilePopupButton -------------------------------------------------------------------

void OpenProfilePopupButton::Construct(PopupFactory* popupFactory,
                                       ProgressService* progressService) {
    _popupFactory = popupFactory;
    _progressService = progressService;
    ListenAgain();
    _subscriptions.Add(progressService->OnPlayerLevelUpRewardChanged, [this] { UpdateBounce(); });
    UpdateBounce();
}

void OpenProfilePopupButton::Open(PopupFactory& popupFactory) {
    popupFactory.CreateProfilePopup();
}

// Borrows _bounceTween, which the base class uses for the marker. That works because this class
// never calls ShowMarker, and OnDestroy then stops this pulse too.
void OpenProfilePopupButton::UpdateBounce() {
    engine::Button* button = _button.Get();
    if (!button)
        return;
    if (_progressService->PlayerLevelUpReward() > 0) {
        // A reward going from 1 to 2 keeps the running pulse. Starting another would overwrite the
        // only handle to the first, which could then no longer be killed.
        if (!_bounceTween.IsActive())
            _bounceTween = hud::StartBounce(button->GetTransform());
    } else {
        // The pulse may stop at any scale, so the size is reset, and only after the kill, so that
        // the tween cannot change it again.
        _bounceTween.Kill();
        button->GetTransform().SetLocalScale(engine::Vector3::One());
    }
}

// ---- OpenTravelPopupButton --------------------------------------------------------------------

void OpenTravelPopupButton::Construct(PopupFactory* popupFactory,
                                      ProgressService* progressService, Level* level) {
    _popupFactory = popupFactory;
    _progressService = progressService;
    _level = level;
    ListenAgain();
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateRedMarker(); });
    UpdateRedMarker();
}

void OpenTravelPopupButton::Open(PopupFactory& popupFactory) {
    popupFactory.CreateTravelPopup();
}

void OpenTravelPopupButton::UpdateRedMarker() {
    const Level* level = _level.Get();
    // Full progress and enough money are both needed: at progress 0.99 the marker stays hidden
    // however much money there is. A missing level hides it as well.
    ShowMarker(level && level->LevelProgress() >= 1 &&
               _progressService->Money() >= level->TravelToNextLevelCost);
}

// The container finds each element's services through these.
kelvo::MethodInfo CarSpeedButton::ConstructMethodInfo() { return kelvo::MethodOf<&CarSpeedButton::Construct>(); }
kelvo::MethodInfo OpenCriminalsPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenCriminalsPopupButton::Construct>(); }
kelvo::MethodInfo OpenGlobalUpgradesPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenGlobalUpgradesPopupButton::Construct>(); }
kelvo::MethodInfo OpenProfilePopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenProfilePopupButton::Construct>(); }
kelvo::MethodInfo OpenTravelPopupButton::ConstructMethodInfo() { return kelvo::MethodOf<&OpenTravelPopupButton::Construct>(); }

}  // namespace game
