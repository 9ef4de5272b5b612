#pragma once

#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/services/audio_player.h"
#include "game/ui/hud/hud_counters.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/money/money_earn_animation.h"
#include "game/ui/popups/popup.h"

namespace game {

class CriminalData;
class ExtraMission;
class GlobalUpgrade;
class GlobalUpgradeService;
class Level;
class Mission;
class PopupFactory;
class ProgressService;
class ResourcesCanvasService;
class StaticDataProvider;

// One criminal of the city in the criminals popup: photo, name, the evidence collected
// against the evidence needed, and the arrest button once there is enough. A locked criminal
// cannot be arrested, whatever the evidence.
class CriminalItem : public engine::Component {
public:
    void Construct(CriminalData* criminalData, ProgressService* progressService, Level* level,
                   MoneyEarnAnimation* moneyEarnAnimation, kelvo::IAudioPlayer* audioPlayer);

    void SetupItem();
    void CheckIfEvidenceEnough();
    // The level's arrest (the evidence spent, the next criminal unlocked, this one arrested),
    // then its reward paid through the popup's burst. Ignored while the burst plays; the level
    // refuses a criminal that is locked, already arrested or short of evidence.
    void Arrest();

    const CriminalData* Data() const { return _criminalData; }

    static void DeclareFields(auto& f) {
        f.Add("_nameText", &CriminalItem::_nameText)
            .Add("_photoImage", &CriminalItem::_photoImage)
            .Add("_evidenceText", &CriminalItem::_evidenceText)
            .Add("_evidenceButtonText", &CriminalItem::_evidenceButtonText)
            .Add("_moneyRewardText", &CriminalItem::_moneyRewardText)
            .Add("_arrestButton", &CriminalItem::_arrestButton)
            .Add("_arrestedTextGo", &CriminalItem::_arrestedTextGo)
            .Add("_moneyRewardGo", &CriminalItem::_moneyRewardGo)
            .Add("_lockedVisual", &CriminalItem::_lockedVisual);
    }

protected:
    void OnDestroy() override;

private:
    bool IsLocked() const;

    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Image> _photoImage;
    engine::Ref<engine::Text> _evidenceText;
    engine::Ref<engine::Text> _evidenceButtonText;
    engine::Ref<engine::Text> _moneyRewardText;
    engine::Ref<engine::Button> _arrestButton;
    engine::Ref<engine::GameObject> _arrestedTextGo;
    engine::Ref<engine::GameObject> _moneyRewardGo;
    engine::Ref<engine::GameObject> _lockedVisual;
    CriminalData* _criminalData = nullptr;
    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
    engine::Ref<MoneyEarnAnimation> _moneyEarnAnimation;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    hud::Subscriptions _subscriptions;
    engine::Event<>::Subscription _arrestClick;
};

// The city's criminals, one item each, in the level's order. Stays open while its burst of
// money flies, even when asked to close.
class CriminalsPopup : public Popup {
public:
    void Construct(ProgressService* progressService, PopupFactory* popupFactory, Level* level,
                   ResourcesCanvasService* resourcesCanvasService);
    void Close() override;

    const std::vector<engine::Ref<CriminalItem>>& Items() const { return _items; }

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_moneyEarnAnimation", &CriminalsPopup::_moneyEarnAnimation)
            .Add("_layout", &CriminalsPopup::_layout);
    }

private:
    engine::Ref<MoneyEarnAnimation> _moneyEarnAnimation;
    engine::Ref<engine::Transform> _layout;
    engine::Ref<Level> _level;
    ResourcesCanvasService* _resourcesCanvasService = nullptr;
    std::vector<engine::Ref<CriminalItem>> _items;
};

// One offered global upgrade: name, description, price and the buy button, interactable
// while the money covers the price.
class GlobalUpgradeItem : public engine::Component {
public:
    game::GlobalUpgrade* GlobalUpgrade = nullptr;
    // Raised after a press that bought the upgrade; a press that bought nothing is silent.
    engine::Event<GlobalUpgradeItem*> OnPurchased;

    void Construct(game::GlobalUpgrade* globalUpgrade, ProgressService* progressService,
                   GlobalUpgradeService* globalUpgradeService);
    void ButtonClicked();

    static void DeclareFields(auto& f) {
        f.Add("_upgradeNameText", &GlobalUpgradeItem::_upgradeNameText)
            .Add("_descriptionText", &GlobalUpgradeItem::_descriptionText)
            .Add("_costText", &GlobalUpgradeItem::_costText)
            .Add("_iconImage", &GlobalUpgradeItem::_iconImage)
            .Add("_button", &GlobalUpgradeItem::_button);
    }

protected:
    void OnDestroy() override;

private:
    void UpdateButton();

    engine::Ref<engine::Text> _upgradeNameText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Button> _button;
    ProgressService* _progressService = nullptr;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    hud::Subscriptions _subscriptions;
    engine::Event<>::Subscription _click;
};

// The upgrades on offer when it opened; a bought one leaves the list at once.
class GlobalUpgradePopup : public Popup {
public:
    void Construct(GlobalUpgradeService* globalUpgradeService, PopupFactory* popupFactory);

    const std::vector<engine::Ref<GlobalUpgradeItem>>& Items() const { return _globalUpgradeItems; }

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_layout", &GlobalUpgradePopup::_layout)
            .Add("_noUpgradesGo", &GlobalUpgradePopup::_noUpgradesGo);
    }

private:
    void Purchased(GlobalUpgradeItem* item);

    engine::Ref<engine::Transform> _layout;
    engine::Ref<engine::GameObject> _noUpgradesGo;
    GlobalUpgradeService* _globalUpgradeService = nullptr;
    PopupFactory* _popupFactory = nullptr;
    std::vector<engine::Ref<GlobalUpgradeItem>> _globalUpgradeItems;
    std::vector<engine::Event<GlobalUpgradeItem*>::Subscription> _purchasedSubscriptions;
};

// The offer of an extra mission: its client, the reward, and the start button that has the
// level send the special car, for gems or free. The offer holds only while its mission waits
// without a car: it closes when the mission ends, and a start pressed too late spends nothing.
class ExtraMissionPopup : public Popup {
public:
    void Construct(const std::shared_ptr<ExtraMission>& mission, ProgressService* progressService,
                   Level* level);

    const engine::Ref<engine::Button>& StartButton() const { return _button; }
    void UpdateButton();
    void HandleClick();

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_button", &ExtraMissionPopup::_button)
            .Add("_photoImage", &ExtraMissionPopup::_photoImage)
            .Add("_clientNameText", &ExtraMissionPopup::_clientNameText)
            .Add("_descriptionText", &ExtraMissionPopup::_descriptionText)
            .Add("_rewardText", &ExtraMissionPopup::_rewardText)
            .Add("_costText", &ExtraMissionPopup::_costText)
            .Add("_freeTextGo", &ExtraMissionPopup::_freeTextGo);
    }

protected:
    void OnDestroy() override;

private:
    int GemCost() const;

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Image> _photoImage;
    engine::Ref<engine::Text> _clientNameText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _rewardText;
    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::GameObject> _freeTextGo;
    std::weak_ptr<ExtraMission> _mission;
    ProgressService* _progressService = nullptr;
    engine::Ref<Level> _level;
    hud::Subscriptions _subscriptions;
    engine::Event<>::Subscription _click;
};

// The player's level and experience, the next level-up's reward, and the claim of the gems
// collected by level-ups so far. Stays open while its burst of gems flies.
class ProfilePopup : public Popup {
public:
    void Construct(ProgressService* progressService, StaticDataProvider* staticDataProvider,
                   ResourcesCanvasService* resourcesCanvasService, Level* level);
    void Close() override;

    const engine::Ref<engine::Button>& ClaimButton() const { return _claimButton; }
    void UpdatePopup();
    // The level's claim of the collected gems, flown to the counter by the burst.
    void Claim();

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_claimButton", &ProfilePopup::_claimButton)
            .Add("_rewardText", &ProfilePopup::_rewardText)
            .Add("_availableRewardText", &ProfilePopup::_availableRewardText)
            .Add("_nextLevelText", &ProfilePopup::_nextLevelText)
            .Add("_rewardGo", &ProfilePopup::_rewardGo)
            .Add("_nextPlayerLevelGo", &ProfilePopup::_nextPlayerLevelGo)
            .Add("_playerExpCounter", &ProfilePopup::_playerExpCounter)
            .Add("_moneyEarnAnimation", &ProfilePopup::_moneyEarnAnimation);
    }

protected:
    void OnDestroy() override { _subscriptions.Clear(); }

private:
    engine::Ref<engine::Button> _claimButton;
    engine::Ref<engine::Text> _rewardText;
    engine::Ref<engine::Text> _availableRewardText;
    engine::Ref<engine::Text> _nextLevelText;
    engine::Ref<engine::GameObject> _rewardGo;
    engine::Ref<engine::GameObject> _nextPlayerLevelGo;
    engine::Ref<PlayerExpCounter> _playerExpCounter;
    engine::Ref<MoneyEarnAnimation> _moneyEarnAnimation;
    ProgressService* _progressService = nullptr;
    StaticDataProvider* _staticDataProvider = nullptr;
    ResourcesCanvasService* _resourcesCanvasService = nullptr;
    engine::Ref<Level> _level;
    hud::Subscriptions _subscriptions;
    engine::Event<>::Subscription _claimClick;
};

// The journey to the next city: the city's progress, the next city, and the travel button,
// usable once every station is at its last level and the money covers the fare.
class TravelPopup : public Popup {
public:
    void Construct(Level* level, ProgressService* progressService);

    void UpdateButton();
    // The tutorial's hint: the description pulses until the popup goes.
    void BounceDescriptionText();
    void Travel();

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_travelButton", &TravelPopup::_travelButton)
            .Add("_policeStationsUpgradesCounter", &TravelPopup::_policeStationsUpgradesCounter)
            .Add("_costText", &TravelPopup::_costText)
            .Add("_descriptionText", &TravelPopup::_descriptionText)
            .Add("_nextLocNameText", &TravelPopup::_nextLocNameText)
            .Add("_buttonTravelText", &TravelPopup::_buttonTravelText)
            .Add("_nextLocImage", &TravelPopup::_nextLocImage);
    }

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> _travelButton;
    engine::Ref<PoliceStationsUpgradesCounter> _policeStationsUpgradesCounter;
    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _nextLocNameText;
    engine::Ref<engine::Text> _buttonTravelText;
    engine::Ref<engine::Image> _nextLocImage;
    engine::Ref<Level> _level;
    ProgressService* _progressService = nullptr;
    engine::Tween _bounceDescriptionTween;
    hud::Subscriptions _subscriptions;
    engine::Event<>::Subscription _click;
};

}  // namespace game
