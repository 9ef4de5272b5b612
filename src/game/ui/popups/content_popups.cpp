/*
 * Fills and drives the popups for criminals, global upgrades, extra missions, the player's profile
 * and travel, and holds the factory operations that create them. Construct stores the services,
 * fills the widgets and subscribes to progress events, so a change in money, gems, evidence or
 * experience refreshes the buttons. A press is passed to Level or GlobalUpgradeService, which
 * decides the outcome. Arrest rewards and claimed gems go through a MoneyEarnAnimation burst that
 * pays ProgressService in shares, and the popup owning a burst refuses to close while it plays.
 * Construct has to come first, since the other methods read the pointers it stores.
 */
#include "game/ui/popups/content_popups.h"

#include <algorithm>
#include <string>

#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/data/criminal_data.h"
#include "game/data/extra_mission_data.h"
#include "game/data/player_level_config.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"
#include "game/economy/purchase.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/popups/popup_factory.h"

namespace game {

namespace {

using hud::Listen;

constexpr engine::Color kArrestedPhotoTint{0.35f, 0.35f, 0.35f, 1};

// Does nothing when the reference yields no button, so callers need no check of their own.
void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.Get())
        b->Interactable = interactable;
}


// Assigns a null sprite too, so a missing photo replaces the template's picture; SetSpriteIfAny is
// the variant that keeps it.
void SetSprite(const engine::Ref<engine::Image>& image, engine::Sprite* sprite) {
    if (engine::Image* i = image.Get())
        i->Sprite = sprite;
}

// Optional pictures (an upgrade's icon, the next city's): content without one keeps the
// template's own picture rather than a blank.
void SetSpriteIfAny(const engine::Ref<engine::Image>& image, engine::Sprite* sprite) {
    if (sprite)
        SetSprite(image, sprite);
}

std::string GemsText(int count) { return std::string(GameConstants::GemsIconTag) + std::to_string(count); }

}  // namespace

// ---- criminals --------------------------------------------------------------------------------

void CriminalItem::Construct(CriminalData* criminalData, ProgressService* progressService,
                             Level* level, MoneyEarnAnimation* moneyEarnAnimation,
                             kelvo::IAudioPlayer* audioPlayer) {
    // The pointers are stored before anything else because SetupItem and CheckIfEvidenceEnough,
    // called at the end, dereference them unchecked.
    _criminalData = criminalData;
    _progressService = progressService;
    _level = level;
    _moneyEarnAnimation = moneyEarnAnimation;
    _audioPlayer = audioPlayer;
    hud::SetText(_nameText, criminalData->Name);
    SetSprite(_photoImage, criminalData->Photo);
    hud::SetText(_moneyRewardText, hud::MoneyText(criminalData->MoneyReward));
    // Dropping earlier subscriptions first keeps a repeated Construct from answering each event
    // twice.
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnEvidenceChanged, [this] { CheckIfEvidenceEnough(); });
    // The arrested criminal is ignored on purpose: an arrest can unlock another criminal, so each
    // item looks at its own state again.
    _subscriptions.Add(progressService->OnCriminalArrested, [this](CriminalData*) { SetupItem(); });
    _arrestClick = Listen(_arrestButton, [this] { Arrest(); });
    SetupItem();
    CheckIfEvidenceEnough();
}

// Asked afresh on each call rather than cached, so an unlock shows at the item's next refresh.
bool CriminalItem::IsLocked() const { return !_progressService->GetCriminalUnlocked(_criminalData); }

// Chooses between the arrested, locked and open looks. Arrested is tested first and so wins over
// the lock. That look is final: the other branches restore neither the photo's colour nor the
// reward.
void CriminalItem::SetupItem() {
    if (_progressService->GetCriminalArrested(_criminalData)) {
        hud::SetActive(_arrestButton, false);
        hud::SetActive(_evidenceText, false);
        hud::SetActive(_arrestedTextGo, true);
        if (engine::Image* photo = _photoImage.Get())
            photo->Color = kArrestedPhotoTint;
        hud::SetActive(_moneyRewardGo, false);
        hud::SetActive(_lockedVisual, false);
    } else if (IsLocked()) {
        hud::SetActive(_lockedVisual, true);
        CheckIfEvidenceEnough();
    } else {
        hud::SetActive(_lockedVisual, false);
        CheckIfEvidenceEnough();
    }
}

void CriminalItem::CheckIfEvidenceEnough() {
    // Evidence goes on changing after the arrest; without this return such a change would bring
    // the button or the count back onto an arrested item.
    if (_progressService->GetCriminalArrested(_criminalData))
        return;
    const int evidence = _progressService->Evidence();
    const int required = _criminalData->RequiredEvidence;
    // A locked criminal is never offered for arrest, whatever the evidence: the lock stands
    // where the count and the button would be.
    if (IsLocked()) {
        hud::SetActive(_arrestButton, false);
        hud::SetActive(_evidenceText, false);
        return;
    }
    // Exactly enough is enough: with 20 required, 20 collected shows the button priced 20, while
    // 19 hides it and shows 19/20.
    if (evidence >= required) {
        hud::SetActive(_arrestButton, true);
        hud::SetText(_evidenceButtonText,
                     std::string(GameConstants::EvidenceIconTag) + std::to_string(required));
        hud::SetActive(_evidenceText, false);
    } else {
        hud::SetActive(_arrestButton, false);
        hud::SetActive(_evidenceText, true);
        hud::SetText(_evidenceText, std::string(GameConstants::EvidenceIconTag) +
                                        std::to_string(evidence) + "/" +
                                        std::to_string(required));
    }
}

// ArrestCriminal stands last in the condition because it spends the evidence: a missing level, or
// a missing or busy burst, ends the call before anything has changed.
void CriminalItem::Arrest() {
    MoneyEarnAnimation* burst = _moneyEarnAnimation.Get();
    Level* level = _level.Get();
    // One burst at a time: an arrest waits until the last one's money has landed.
    if (!burst || burst->IsPlaying() || !level ||
        level->ArrestCriminal(_criminalData) != PurchaseResult::Bought)
        return;
    // The popup's items share one burst, so it is moved to this item before each play.
    burst->GetTransform().SetPosition(GetTransform().Position());
    // The callback captures the service instead of this, so a share landing later does not depend
    // on the item still being there.
    ProgressService* progress = _progressService;
    burst->Play(_criminalData->MoneyReward,
                [progress](BigAmount share) { progress->ReceivePendingMoney(share); });
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::CriminalArrested);
}

// The handlers capture this, so they must be gone before the item is, or the next evidence change
// would call into a destroyed item.
void CriminalItem::OnDestroy() {
    _subscriptions.Clear();
}

void CriminalsPopup::Construct(ProgressService*, PopupFactory* popupFactory, Level* level,
                               ResourcesCanvasService* resourcesCanvasService) {
    _level = level;
    _resourcesCanvasService = resourcesCanvasService;
    _items.clear();
    // Without a layout in the template the items are placed directly under the popup.
    engine::Transform& parent = _layout ? *_layout.Get() : GetTransform();
    // Null entries are skipped, so an index into _items need not match the same index in the
    // level's list.
    for (CriminalData* data : level->CriminalDataList) {
        if (data)
            _items.emplace_back(
                &popupFactory->CreateCriminalItem(data, _moneyEarnAnimation.Get(), parent));
    }
    // The money flies to the counter's icon on the resources canvas, which lies outside this popup
    // and so has to be handed over here.
    if (MoneyEarnAnimation* burst = _moneyEarnAnimation.Get(); burst && resourcesCanvasService)
        burst->SetMoneyCounterTransform(resourcesCanvasService->MoneyIcon.Get());
}

// A close asked for during the burst is dropped, not postponed: it has to be asked for again once
// the money has landed.
void CriminalsPopup::Close() {
    if (const MoneyEarnAnimation* burst = _moneyEarnAnimation.Get(); burst && burst->IsPlaying())
        return;
    Popup::Close();
}

// ---- global upgrades --------------------------------------------------------------------------

void GlobalUpgradeItem::Construct(game::GlobalUpgrade* globalUpgrade,
                                  ProgressService* progressService,
                                  GlobalUpgradeService* globalUpgradeService) {
    // The member has the same name as its type, which is why the type is written
    // game::GlobalUpgrade wherever the member would hide it.
    GlobalUpgrade = globalUpgrade;
    _progressService = progressService;
    _globalUpgradeService = globalUpgradeService;
    hud::SetText(_upgradeNameText, globalUpgrade->Name);
    hud::SetText(_descriptionText, globalUpgrade->Description);
    hud::SetText(_costText, hud::MoneyText(globalUpgrade->Cost));
    SetSpriteIfAny(_iconImage, globalUpgrade->Icon);
    _click = Listen(_button, [this] { ButtonClicked(); });
    _subscriptions.Clear();
    // The price is fixed, so money is the only thing to follow; buying one upgrade can thereby
    // disable the others still on the list.
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateButton(); });
    UpdateButton();
}

// Money equal to the price is enough: at a price of 500, 500 enables the button and 499 disables
// it. This only sets the button; the purchase itself is decided by PurchaseUpgrade.
void GlobalUpgradeItem::UpdateButton() {
    SetInteractable(_button, _progressService->Money() >= GlobalUpgrade->Cost);
}

// Raising OnPurchased makes the popup destroy this item, so it must stay the last step, with no
// use of the members after it.
void GlobalUpgradeItem::ButtonClicked() {
    // An item that announced a refused purchase (money short, or money changes refused in this
    // state) would vanish from the list unbought.
    if (_globalUpgradeService->PurchaseUpgrade(GlobalUpgrade) == PurchaseResult::Bought)
        OnPurchased.Raise(this);
}

void GlobalUpgradeItem::OnDestroy() {
    _subscriptions.Clear();
}

void GlobalUpgradePopup::Construct(GlobalUpgradeService* globalUpgradeService,
                                   PopupFactory* popupFactory) {
    _globalUpgradeService = globalUpgradeService;
    _popupFactory = popupFactory;
    engine::Transform& parent = _layout ? *_layout.Get() : GetTransform();
    // The list is built once from the offer as it stands now; later it only shrinks, through
    // Purchased.
    for (game::GlobalUpgrade* upgrade : globalUpgradeService->AvailableUpgrades) {
        if (!upgrade)
            continue;
        GlobalUpgradeItem& item = popupFactory->CreateGlobalUpgradeItem(upgrade, parent);
        _purchasedSubscriptions.push_back(
            item.OnPurchased.Subscribe([this](GlobalUpgradeItem* bought) { Purchased(bought); }));
        _globalUpgradeItems.emplace_back(&item);
    }
    hud::SetActive(_noUpgradesGo, globalUpgradeService->AvailableUpgrades.empty());
}

void GlobalUpgradePopup::Purchased(GlobalUpgradeItem* item) {
    // The item's subscription goes with the item; what it bought is gone from the offer.
    std::erase_if(_globalUpgradeItems, [item](const engine::Ref<GlobalUpgradeItem>& r) {
        // References that have become empty are swept out along with the bought item.
        return !r || r.Get() == item;
    });
    // Destroyed only after the erase, which still needs the item to compare against.
    engine::GameObject::Destroy(item->GetGameObject());
    // Items announce a purchase only after the service reports Bought, so the offer is read here
    // after the purchase, and the last one bought brings up the empty note.
    hud::SetActive(_noUpgradesGo, _globalUpgradeService->AvailableUpgrades.empty());
}

// ---- extra mission ----------------------------------------------------------------------------

void ExtraMissionPopup::Construct(const std::shared_ptr<ExtraMission>& mission,
                                  ProgressService* progressService, Level* level) {
    // Held weakly: the popup does not keep the mission alive, and HandleClick has to lock it
    // again.
    _mission = mission;
    _progressService = progressService;
    _level = level;
    // A mission without data leaves the template's photo and texts in place; the reward comes from
    // the mission itself and is shown either way.
    if (const ExtraMissionData* data = mission->ExtraMissionData) {
        SetSprite(_photoImage, data->Photo);
        hud::SetText(_clientNameText, data->ClientName);
        hud::SetText(_descriptionText, data->Description);
    }
    hud::SetText(_rewardText, std::string(GameConstants::MoneyIconTag) + "+" +
                                  hud::Display(mission->Reward));
    _subscriptions.Clear();
    _subscriptions.Add(progressService->OnGemsChanged, [this] { UpdateButton(); });
    // The gem cost can depend on the player's level, so a gain in experience may change the price
    // as well as the gems do.
    _subscriptions.Add(progressService->OnPlayerExpChanged, [this] { UpdateButton(); });
    // An offer outliving its mission would sell a car for a finished job.
    _subscriptions.Add(mission->OnCompleted, [this](Mission&, bool) {
        if (IsOpen())
            Close();
    });
    UpdateButton();
    _click = Listen(_button, [this] { HandleClick(); });
}

// The level's own price comes first; the player level's configured price stands in when the level
// is gone.
int ExtraMissionPopup::GemCost() const {
    const Level* level = _level.Get();
    return level ? level->ExtraMissionGemCost()
                 : _progressService->GetCurrentPlayerLevelConfig().ExtraMissionGemCost;
}

// A free mission hides the price and skips the gem test altogether. Otherwise a cost of 3 enables
// the button at 3 gems and disables it at 2.
void ExtraMissionPopup::UpdateButton() {
    const Level* level = _level.Get();
    if (level && level->FreeExtraMissions) {
        hud::SetActive(_costText, false);
        hud::SetActive(_freeTextGo, true);
        SetInteractable(_button, true);
    } else {
        hud::SetActive(_costText, true);
        hud::SetText(_costText, GemsText(GemCost()));
        hud::SetActive(_freeTextGo, false);
        SetInteractable(_button, _progressService->Gems() >= GemCost());
    }
}

// A press on a popup no longer open is ignored, so one offer cannot be started twice while it goes
// away. A mission that has expired locks to null and is passed on as such.
void ExtraMissionPopup::HandleClick() {
    Level* level = _level.Get();
    if (!IsOpen() || !level)
        return;
    // Short of gems the offer stays; a mission that no longer waits takes it away.
    if (level->SendCarOnExtraMission(_mission.lock()) != PurchaseResult::CannotAfford)
        Close();
}

void ExtraMissionPopup::OnDestroy() {
    _subscriptions.Clear();
}

// ---- profile ----------------------------------------------------------------------------------

void ProfilePopup::Construct(ProgressService* progressService,
                             StaticDataProvider* staticDataProvider,
                             ResourcesCanvasService* resourcesCanvasService, Level* level) {
    _progressService = progressService;
    _level = level;
    _staticDataProvider = staticDataProvider;
    _resourcesCanvasService = resourcesCanvasService;
    // The same kind of burst serves for gems here, so its target is the gems icon rather than the
    // money one.
    if (MoneyEarnAnimation* burst = _moneyEarnAnimation.Get(); burst && resourcesCanvasService)
        burst->SetMoneyCounterTransform(resourcesCanvasService->GemsIcon.Get());
    _claimClick = Listen(_claimButton, [this] { Claim(); });
    if (PlayerExpCounter* counter = _playerExpCounter.Get())
        counter->Construct(progressService, staticDataProvider);
    UpdatePopup();
    _subscriptions.Clear();
    // Experience is the only event followed; the other change to the claimable gems, the claim
    // itself, refreshes the popup from Claim.
    _subscriptions.Add(progressService->OnPlayerExpChanged, [this] { UpdatePopup(); });
}

void ProfilePopup::UpdatePopup() {
    if (_progressService->IsPlayerMaxLevel()) {
        hud::SetActive(_rewardGo, false);
        hud::SetActive(_nextPlayerLevelGo, false);
    } else {
        const auto& levels = _staticDataProvider->PlayerLevelConfigData()->PlayerLevelConfigs;
        const int level = _progressService->PlayerLevel();
        // Levels count from 1 and the configs from 0: at level 3 the reward is read from index 2
        // and the next level shown is 4. The maximum level never gets here.
        hud::SetText(_rewardText, GemsText(levels[static_cast<std::size_t>(level - 1)].Reward));
        hud::SetText(_nextLevelText, std::to_string(level + 1));
    }
    // Kept outside the branch so that a player at the maximum level can still see and claim gems
    // collected earlier.
    hud::SetText(_availableRewardText, GemsText(_progressService->PlayerLevelUpReward()));
    SetInteractable(_claimButton, _progressService->PlayerLevelUpReward() > 0);
}

// Each check comes before the level's claim, so a press that could not be animated claims nothing.
void ProfilePopup::Claim() {
    MoneyEarnAnimation* burst = _moneyEarnAnimation.Get();
    Level* level = _level.Get();
    if (!burst || burst->IsPlaying() || !IsOpen() || !level)
        return;
    // The icons move the claimed prize from pending to the gems share by share.
    const int reward = level->ClaimPlayerLevelUpReward();
    // With nothing to claim there is no burst and no sound.
    if (reward <= 0)
        return;
    ProgressService* progress = _progressService;
    burst->Play(reward, [progress](int share) { progress->ReceivePendingGems(share); });
    if (AudioPlayer)
        AudioPlayer->Play(kelvo::AudioDataType::Gems);
    // Without this refresh the label and button would show the old amount until the next gain in
    // experience.
    UpdatePopup();
}

// As in CriminalsPopup, a close during the burst is dropped and must be repeated afterwards.
void ProfilePopup::Close() {
    if (const MoneyEarnAnimation* burst = _moneyEarnAnimation.Get(); burst && burst->IsPlaying())
        return;
    Popup::Close();
}

// ---- travel -----------------------------------------------------------------------------------

void TravelPopup::Construct(Level* level, ProgressService* progressService) {
    _level = level;
    _progressService = progressService;
    // The fare is written once; UpdateButton only decides whether it is visible.
    hud::SetText(_costText, hud::MoneyText(level->TravelToNextLevelCost));
    SetSpriteIfAny(_nextLocImage, level->NextLocIcon);
    // Rich-text colours: orange for the label, then grey for the city's name.
    hud::SetText(_nextLocNameText,
                 "<color=#FF8E17>NEXT LOCATION: <color=#A4A4A4>" + level->NextLocName);
    _click = Listen(_travelButton, [this] { Travel(); });
    if (PoliceStationsUpgradesCounter* counter = _policeStationsUpgradesCounter.Get())
        counter->Construct(level);
    _subscriptions.Clear();
    // Both conditions for travelling are followed, progress here and money below, since either may
    // be met last.
    _subscriptions.Add(level->OnLevelProgressChanged, [this] { UpdateButton(); });
    _subscriptions.Add(progressService->OnMoneyChanged, [this] { UpdateButton(); });
    UpdateButton();
}

void TravelPopup::UpdateButton() {
    const Level* level = _level.Get();
    if (!level)
        return;
    // Progress comes first, then money. At 0.9 the description shows and the button is off however
    // rich the player is; at 1 the fare appears, and with a fare of 1000 the button works at 1000
    // but not at 999.
    const bool ready = level->LevelProgress() >= 1;
    hud::SetActive(_buttonTravelText, !ready);
    hud::SetActive(_descriptionText, !ready);
    hud::SetActive(_costText, ready);
    SetInteractable(_travelButton,
                    ready && _progressService->Money() >= level->TravelToNextLevelCost);
}

void TravelPopup::BounceDescriptionText() {
    engine::Text* text = _descriptionText.Get();
    if (!text)
        return;
    // Stops an earlier pulse, so that repeated calls do not leave two tweens scaling the same
    // text.
    _bounceDescriptionTween.Kill();
    // Grows the text to 1.15 in half a second and shrinks it back in the next, without end.
    _bounceDescriptionTween =
        engine::Tweens::Scale(text->GetTransform(), engine::Vector3{1.15f, 1.15f, 1.15f}, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

void TravelPopup::Travel() {
    if (!IsOpen())
        return;
    if (Level* level = _level.Get())
        level->GoToNextLevel();
    // Closes whether or not a level was there to leave, and without going through the ordinary
    // Close.
    CloseInstantly();
}

void TravelPopup::OnDestroy() {
    _subscriptions.Clear();
    // The pulse loops forever, so it has to be stopped here or it would outlast the text it
    // scales.
    _bounceDescriptionTween.Kill();
}

// ---- the factory's operations -----------------------------------------------------------------

game::GlobalUpgradePopup& PopupFactory::CreateGlobalUpgradePopup() {
    auto& popup = CreatePopup<game::GlobalUpgradePopup>(GlobalUpgradePopupPath);
    // Recorded before Construct, so the factory already knows the popup while it is being filled.
    // The member hides the class of the same name, hence game:: in the lines around it.
    GlobalUpgradePopup = &popup;
    // The factory passes itself along because the popup asks it for one item per upgrade.
    popup.Construct(_globalUpgradeService, this);
    return popup;
}

GlobalUpgradeItem& PopupFactory::CreateGlobalUpgradeItem(GlobalUpgrade* upgrade,
                                                         engine::Transform& parent) {
    auto& item = CreateItem<GlobalUpgradeItem>(GlobalUpgradeItemPath, parent);
    item.Construct(upgrade, _progressService, _globalUpgradeService);
    return item;
}

CriminalsPopup& PopupFactory::CreateCriminalsPopup() {
    auto& popup = CreatePopup<CriminalsPopup>(CriminalsPopupPath);
    popup.Construct(_progressService, this, _level, _resourcesCanvasService);
    return popup;
}

// The burst comes from the calling popup while the services are the factory's own; that is how the
// items of one popup come to share a burst.
CriminalItem& PopupFactory::CreateCriminalItem(CriminalData* criminalData,
                                               MoneyEarnAnimation* moneyEarnAnimation,
                                               engine::Transform& parent) {
    auto& item = CreateItem<CriminalItem>(CriminalItemPath, parent);
    item.Construct(criminalData, _progressService, _level, moneyEarnAnimation, _audioPlayer);
    return item;
}

game::TravelPopup& PopupFactory::CreateTravelPopup() {
    auto& popup = CreatePopup<game::TravelPopup>(TravelPopupPath);
    TravelPopup = &popup;
    popup.Construct(_level, _progressService);
    return popup;
}

game::ExtraMissionPopup& PopupFactory::CreateExtraMissionPopup(
    const std::shared_ptr<ExtraMission>& mission) {
    auto& popup = CreatePopup<game::ExtraMissionPopup>(ExtraMissionPopupPath);
    ExtraMissionPopup = &popup;
    // The mission is the one argument that comes from the caller; the popup keeps only a weak
    // reference to it.
    popup.Construct(mission, _progressService, _level);
    return popup;
}

game::ProfilePopup& PopupFactory::CreateProfilePopup() {
    auto& popup = CreatePopup<game::ProfilePopup>(ProfilePopupPath);
    ProfilePopup = &popup;
    popup.Construct(_progressService, _staticDataProvider, _resourcesCanvasService, _level);
    return popup;
}

}  // namespace game
