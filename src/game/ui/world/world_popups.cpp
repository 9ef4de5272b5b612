/*
 * Fills and drives the popups that float over police stations, districts and booster houses.
 * Construct stores the object a popup reports on, writes the texts that stay fixed and hooks up
 * its buttons, where it has them. Station and district popups then refresh from event
 * subscriptions, while the booster popups read their timers in Update. Whether a purchase or
 * activation goes through is decided by the station, district or booster service; the popup only
 * reacts to the answer. Construct has to come first, as the refreshes do nothing while the stored
 * object is missing.
 */
#include "game/ui/world/world_popups.h"

#include "engine/content/fields.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "framework/services/audio_player.h"
#include "game/city/district.h"
#include "game/city/police_station.h"
#include "game/data/game_constants.h"
#include "game/data/progress_service.h"
#include "game/economy/booster.h"
#include "game/economy/booster_service.h"
#include "game/economy/purchase.h"
#include "game/numbers/big_amount_abbreviation.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/world/timer_texts.h"

namespace game {

namespace {

std::string Display(const BigAmount& amount) {
    return BigAmountAbbreviation::GetRepresentation(amount);
}

std::string MoneyText(const BigAmount& amount) {
    return std::string(GameConstants::MoneyIconTag) + Display(amount);
}

void Play(kelvo::IAudioPlayer* audioPlayer, kelvo::AudioDataType type) {
    if (audioPlayer)
        audioPlayer->Play(type);
}

// An empty reference is skipped, so a template that leaves an optional part unset still works.
// SetText below follows the same rule.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get())
        t->SetText(std::move(value));
}

// The offset rule, for a target seen by `camera`.
float OffsetFor(const engine::Transform& target, const engine::Camera* camera) {
    // Without a camera there is no screen height to compare, so the popup falls back to sitting
    // above its target.
    if (!camera)
        return kWorldPopupOffsetAbove;
    const engine::Vector3 p = camera->WorldToScreenPoint(target.Position());
    return WorldPopupOffsetY(p.y, engine::Screen::Current().Height());
}

}  // namespace

// On a screen 1081 high h is 540: a target at 540.5 gets -350 and one at exactly 540 gets 400,
// because the comparison is strict.
float WorldPopupOffsetY(float screenY, int screenHeight) {
    const int h = screenHeight / 2;
    return screenY > static_cast<float>(h) ? kWorldPopupOffsetBelow : kWorldPopupOffsetAbove;
}

// With lines of 3 and 2 stars and a count of 4, k runs 0 to 4 and only the last star is off. A
// count of 0 or less hides them all, and one past the total shows them all.
void ShowStars(const std::vector<StarsLine>& lines, int count) {
    int k = 0;
    for (const StarsLine& line : lines) {
        for (const engine::Ref<engine::GameObject>& star : line.Stars) {
            SetActive(star, k < count);
            // Counts empty references too, so a missing star still uses up its place.
            ++k;
        }
    }
}

// ---- station popup ---------------------------------------------------------------------------

void PoliceStationPopup::Construct(PoliceStation* policeStation, ProgressService* progressService,
                                   kelvo::IAudioPlayer* audioPlayer) {
    // The station is dereferenced below and must not be null. The progress service and the audio
    // player may be: without the first the upgrade is never marked affordable, without the second
    // presses are silent.
    _policeStation = policeStation;
    _progressService = progressService;
    _audioPlayer = audioPlayer;

    // A new level brings a new price as well.
    _levelSubscription = policeStation->OnLevelIncreased.Subscribe([this] {
        UpdateButton();
        UpdateLevel();
    });
    _carSubscription =
        policeStation->OnCarSpawned.Subscribe([this](PoliceCar& car) { ShowPoliceCarBonus(car); });
    if (progressService)
        _moneySubscription = progressService->OnMoneyChanged.Subscribe([this] { UpdateButton(); });

    _upgradeClick = hud::Listen(UpgradeButton, [this] { UpgradeButtonPressed(); });
    _closeClick = hud::Listen(_closeButton, [this] { HideClicked(); });
    _bgCloseClick = hud::Listen(_bgCloseButton, [this] { HideClicked(); });

    for (const engine::Ref<engine::Image>* icon : {&_carIconImage1, &_carIconImage2}) {
        if (engine::Image* image = icon->Get())
            image->Sprite = policeStation->PoliceCarIcon;
    }
    // The label is built from the enum value's name, so renaming an enumerator changes what
    // players read.
    SetText(_policeTypeText,
            std::string(engine::EnumName(policeStation->PoliceStationType)) + " police");

    UpdateButton();
    UpdateLevel();
    // Neither refresh above needs the camera; Show uses it to choose the side.
    _cam = engine::Camera::Main();
}

void PoliceStationPopup::Show() {
    kelvo::WorldUI::Show();
    // The side is chosen again at every showing, since the station may have moved on the screen
    // since the last one. If the station is gone, the previous offset stays.
    if (const PoliceStation* station = _policeStation.Get())
        PositionOffset.y = OffsetFor(station->GetTransform(), _cam.Get());
    UpdateButton();
    UpdateLevel();
}

void PoliceStationPopup::UpdateButton() {
    const PoliceStation* station = _policeStation.Get();
    if (!station)
        return;
    // Levels below the upgrade count still have a price. At the count the else branch runs and
    // GetUpgradeCost is not asked.
    if (station->UpgradeLevel < PoliceStation::GetUpgradesCount()) {
        const BigAmount cost = station->GetUpgradeCost();
        // Money equal to the cost is enough. The result picks the sprite and feeds CanBeUpgraded,
        // but it does not block the click.
        _canBeUpgraded = _progressService && cost <= _progressService->Money();
        if (engine::Image* image = _upgradeButtonImage.Get()) {
            image->Sprite =
                _canBeUpgraded ? _upgradeButtonAvailableSprite : _upgradeButtonUnavailableSprite;
        }
        SetText(_costText, MoneyText(cost));
    } else {
        _canBeUpgraded = false;
        if (engine::Image* image = _upgradeButtonImage.Get())
            image->Sprite = _upgradeButtonUnavailableSprite;
        // Switches off the price's whole object and puts the maximum label in view. The branch
        // above reverses neither, so reaching the maximum is treated as final.
        if (engine::Text* cost = _costText.Get())
            cost->GetGameObject().SetActive(false);
        SetActive(_maxLevelTextGo, true);
    }
}

void PoliceStationPopup::UpdateLevel() {
    const PoliceStation* station = _policeStation.Get();
    if (!station)
        return;
    SetText(_levelText, "LVL " + std::to_string(station->UpgradeLevel));
    SetText(_incomeText, Display(station->GetIncome()));
    SetText(_carsCountText, "x" + std::to_string(station->PoliceCars().size()));
    if (engine::Slider* slider = _slider.Get())
        slider->SetValue(station->CalculateStarsProgress());
    ShowStars(_starLines, station->StarsCount);
}

// Nothing is redrawn here: the level and money subscriptions made in Construct bring the new
// price, level and stars.
void PoliceStationPopup::UpgradeButtonPressed() {
    PoliceStation* station = _policeStation.Get();
    // The cached flag only moves with the money; the station reads the rest at the press.
    if (!station || station->PurchaseUpgrade() != PurchaseResult::Bought) {
        Play(_audioPlayer, kelvo::AudioDataType::UnavailableButton);
        return;
    }
    Play(_audioPlayer, kelvo::AudioDataType::UpgradePoliceStation);
}

void PoliceStationPopup::ShowPoliceCarBonus(PoliceCar&) {
    engine::CanvasGroup* group = _policeCarBonusCanvasGroup.Get();
    if (!group)
        return;
    engine::Transform& transform = group->GetTransform();
    // The fade runs on the group and the move on its transform, so both are stopped. Otherwise,
    // when two cars come close together, the first one's waiting fade-out would hide the badge
    // early for the second.
    engine::Tweens::Kill(*group);
    engine::Tweens::Kill(transform);
    group->GetGameObject().SetActive(true);
    engine::Tweens::Fade(_policeCarBonusCanvasGroup, 1, GameConstants::UIAnimationDuration);
    // The badge moves further out on the popup's own side: to 330 when the popup is above the
    // station (offset 400), to -330 when it is below (offset -350).
    const float side = PositionOffset.y > 0 ? 330.0f : -330.0f;
    engine::Tweens::MoveLocal(transform, {0, side, 0}, GameConstants::UIAnimationDuration);
    // The callback holds a reference to the badge rather than `this`, and checks it, because the
    // badge may be destroyed before the fade ends.
    engine::Ref<engine::GameObject> badge(&group->GetGameObject());
    // Waits 2 and then fades for 1, so the badge is switched off 3 after the car appeared.
    engine::Tweens::Fade(_policeCarBonusCanvasGroup, 0, 1)
        .SetDelay(2)
        .OnComplete([badge] {
            if (engine::GameObject* o = badge.Get())
                o->SetActive(false);
        });
}

// ---- district unlock popup -------------------------------------------------------------------

void UnlockDistrictPopup::Construct(District* district, ProgressService* progressService) {
    _district = district;
    _progressService = progressService;
    // The price is written once, here, whereas UpdateButton reads UnlockCost afresh each time.
    SetText(_costText, MoneyText(district->UnlockCost));
    _unlockClick = hud::Listen(_unlockButton, [this] { UnlockButtonPressed(); });
    if (progressService)
        _moneySubscription = progressService->OnMoneyChanged.Subscribe([this] { UpdateButton(); });
    UpdateButton();
}

void UnlockDistrictPopup::UpdateButton() {
    engine::Button* unlock = _unlockButton.Get();
    const District* district = _district.Get();
    // With no progress service the button keeps whatever state its template gave it.
    if (!unlock || !district || !_progressService)
        return;
    unlock->Interactable = !district->Unlocked && _progressService->Money() >= district->UnlockCost;
}

void UnlockDistrictPopup::UnlockButtonPressed() {
    District* district = _district.Get();
    if (!district || district->PurchaseUnlock() != PurchaseResult::Bought)
        return;
    // Dead from the press that paid; the district's unlock is hiding the popup meanwhile.
    if (engine::Button* unlock = _unlockButton.Get())
        unlock->Interactable = false;
}

// Does not call the base Hide, since this popup is destroyed rather than kept for another showing.
void UnlockDistrictPopup::Hide() {
    engine::Transform& transform = GetTransform();
    // Stops any tween still running on the transform, so that it cannot work against the shrink.
    engine::Tweens::Kill(transform);
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::Tweens::Scale(transform, engine::Vector3::Zero(), GameConstants::UIAnimationDuration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self] {
            if (engine::GameObject* o = self.Get())
                engine::GameObject::Destroy(*o);
        });
}

// ---- booster popups --------------------------------------------------------------------------

void BoosterPopup::Construct(BoosterService* boosterService, Booster* booster) {
    // The booster is read at once and must not be null; a null booster service only makes the
    // activate button do nothing.
    _boosterService = boosterService;
    _booster = booster;
    SetText(_boosterDescriptionText, booster->Description);
    if (engine::Image* icon = _iconImage.Get())
        icon->Sprite = booster->Icon;
    _activateClick = hud::Listen(_activateButton, [this] { ActivatePressed(); });
    _closeClick = hud::Listen(_closeButton, [this] { HideClicked(); });
    _bgCloseClick = hud::Listen(_bgCloseButton, [this] { HideClicked(); });
}

void BoosterPopup::Show() {
    kelvo::WorldUI::Show();
    if (const engine::Transform* target = WorldTarget.Get())
        PositionOffset.y = OffsetFor(*target, engine::Camera::Main());
}

// Ready means a cooldown of 0 or less. At 0.5 left the button is dead and the timer replaces the
// activate text; at 0 they swap back.
void BoosterPopup::Update() {
    if (!_booster)
        return;
    engine::Button* activate = _activateButton.Get();
    const bool ready = _booster->CooldownTimer <= 0;
    if (activate)
        activate->Interactable = ready;
    if (engine::Text* timer = _timerText.Get()) {
        timer->GetGameObject().SetActive(!ready);
        if (!ready)
            timer->SetText(CooldownText(_booster->CooldownTimer));
    }
    SetActive(_activateTextGo, ready);
}

void BoosterPopup::ActivatePressed() {
    // The popup stays open when the service refuses, so the player keeps seeing the offer or the
    // cooldown.
    if (_boosterService && _boosterService->ActivateBooster(_booster))
        Hide();
}

void BoosterStatusPopup::Construct(Booster* booster) {
    _booster = booster;
    SetText(_descriptionText, booster->Description);
}

// Only the time is rewritten; the popup does not close itself when the timer runs out.
void BoosterStatusPopup::Update() {
    if (_booster)
        SetText(_timerText, ActiveTimeText(_booster->ActiveTimer));
}

}  // namespace game
