#pragma once

#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "framework/services/world_ui.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class IAudioPlayer;
}

namespace game {

class Booster;
class BoosterHouse;
class BoosterService;
class District;
class PoliceCar;
class PoliceStation;
class ProgressService;

// Canvas units a world popup sits from its target: below a target in the upper half of the
// screen, above one in the lower half.
inline constexpr float kWorldPopupOffsetBelow = -350;
inline constexpr float kWorldPopupOffsetAbove = 400;
// The offset for a target at screen height `screenY` (pixels, from the bottom) on a screen
// `screenHeight` pixels high: below it when it is above the middle row (screenHeight / 2,
// whole-number division), above it otherwise.
float WorldPopupOffsetY(float screenY, int screenHeight);

// One row of a station popup's stars.
struct StarsLine {
    std::vector<engine::Ref<engine::GameObject>> Stars;

    static void DeclareFields(auto& f) { f.Add("Stars", &StarsLine::Stars); }
};

// Shows star k (counting across every line, line after line, from 0) exactly when k < count.
void ShowStars(const std::vector<StarsLine>& lines, int count);

// A station's level, income, cars and stars over the station, with its upgrade button. Made
// once per station, hidden and shown again by taps on the station.
class PoliceStationPopup : public kelvo::WorldUI {
public:
    engine::Ref<engine::Button> UpgradeButton;

    // Keeps the references, follows the station and the money, fills every text.
    void Construct(PoliceStation* policeStation, ProgressService* progressService,
                   kelvo::IAudioPlayer* audioPlayer);

    // Grows in on the side of the station away from the nearer screen edge, refreshed.
    void Show() override;

    void UpdateButton();
    void UpdateLevel();
    // The station's upgrade purchase, with its sound; a press it refuses (at the maximum, the
    // money short or refused at the press) only plays the unavailable sound.
    void UpgradeButtonPressed();
    void ShowPoliceCarBonus(PoliceCar& policeCar);

    bool CanBeUpgraded() const { return _canBeUpgraded; }

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("UpgradeButton", &PoliceStationPopup::UpgradeButton)
            .Add("_costText", &PoliceStationPopup::_costText)
            .Add("_incomeText", &PoliceStationPopup::_incomeText)
            .Add("_levelText", &PoliceStationPopup::_levelText)
            .Add("_starLines", &PoliceStationPopup::_starLines)
            .Add("_closeButton", &PoliceStationPopup::_closeButton)
            .Add("_bgCloseButton", &PoliceStationPopup::_bgCloseButton)
            .Add("_slider", &PoliceStationPopup::_slider)
            .Add("_maxLevelTextGo", &PoliceStationPopup::_maxLevelTextGo)
            .Add("_carIconImage1", &PoliceStationPopup::_carIconImage1)
            .Add("_carIconImage2", &PoliceStationPopup::_carIconImage2)
            .Add("_carsCountText", &PoliceStationPopup::_carsCountText)
            .Add("_policeCarBonusCanvasGroup", &PoliceStationPopup::_policeCarBonusCanvasGroup)
            .Add("_upgradeButtonImage", &PoliceStationPopup::_upgradeButtonImage)
            .Add("_upgradeButtonAvailableSprite",
                 &PoliceStationPopup::_upgradeButtonAvailableSprite)
            .Add("_upgradeButtonUnavailableSprite",
                 &PoliceStationPopup::_upgradeButtonUnavailableSprite)
            .Add("_policeTypeText", &PoliceStationPopup::_policeTypeText);
    }

private:
    void HideClicked() { Hide(); }

    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Text> _incomeText;
    engine::Ref<engine::Text> _levelText;
    std::vector<StarsLine> _starLines;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _bgCloseButton;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::GameObject> _maxLevelTextGo;
    engine::Ref<engine::Image> _carIconImage1;
    engine::Ref<engine::Image> _carIconImage2;
    engine::Ref<engine::Text> _carsCountText;
    engine::Ref<engine::CanvasGroup> _policeCarBonusCanvasGroup;
    engine::Ref<engine::Image> _upgradeButtonImage;
    engine::Sprite* _upgradeButtonAvailableSprite = nullptr;
    engine::Sprite* _upgradeButtonUnavailableSprite = nullptr;
    engine::Ref<engine::Text> _policeTypeText;

    engine::Ref<PoliceStation> _policeStation;
    ProgressService* _progressService = nullptr;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    engine::Ref<engine::Camera> _cam;
    bool _canBeUpgraded = false;
    // Last, so they go before anything their handlers use.
    engine::Event<>::Subscription _moneySubscription;
    engine::Event<>::Subscription _levelSubscription;
    engine::Event<PoliceCar&>::Subscription _carSubscription;
    engine::Event<>::Subscription _upgradeClick;
    engine::Event<>::Subscription _closeClick;
    engine::Event<>::Subscription _bgCloseClick;
};

// The price and the button that unlock a locked district, over the district. Shows as its
// template is; shrinks and goes once the district is unlocked.
class UnlockDistrictPopup : public kelvo::WorldUI {
public:
    void Construct(District* district, ProgressService* progressService);

    // Interactable exactly when the money covers the price, until the district is bought.
    void UpdateButton();
    // The district's purchase: the button goes dead with the first press that pays, and a
    // press that cannot pay (too little money, or money changes refused) buys nothing.
    void UnlockButtonPressed();
    // Shrinks to nothing, then destroys the popup.
    void Hide() override;

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_unlockButton", &UnlockDistrictPopup::_unlockButton)
            .Add("_costText", &UnlockDistrictPopup::_costText);
    }

private:
    engine::Ref<engine::Button> _unlockButton;
    engine::Ref<engine::Text> _costText;
    engine::Ref<District> _district;
    ProgressService* _progressService = nullptr;
    engine::Event<>::Subscription _moneySubscription;
    engine::Event<>::Subscription _unlockClick;
};

// A booster house's offer: what the booster does and its activate button, or the cooldown
// left while it cannot be activated.
class BoosterPopup : public kelvo::WorldUI {
public:
    engine::Button* ActivateButton() const { return _activateButton.Get(); }

    void Construct(BoosterService* boosterService, Booster* booster);
    // Grows in, on the side of the house away from the nearer screen edge.
    void Show() override;
    // Activates the booster and hides, once its cooldown is over; else nothing.
    void ActivatePressed();

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_activateButton", &BoosterPopup::_activateButton)
            .Add("_closeButton", &BoosterPopup::_closeButton)
            .Add("_bgCloseButton", &BoosterPopup::_bgCloseButton)
            .Add("_timerText", &BoosterPopup::_timerText)
            .Add("_activateTextGo", &BoosterPopup::_activateTextGo)
            .Add("_boosterDescriptionText", &BoosterPopup::_boosterDescriptionText)
            .Add("_iconImage", &BoosterPopup::_iconImage);
    }

protected:
    void Update() override;

private:
    void HideClicked() { Hide(); }

    engine::Ref<engine::Button> _activateButton;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _bgCloseButton;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _activateTextGo;
    engine::Ref<engine::Text> _boosterDescriptionText;
    engine::Ref<engine::Image> _iconImage;
    BoosterService* _boosterService = nullptr;
    Booster* _booster = nullptr;
    engine::Event<>::Subscription _activateClick;
    engine::Event<>::Subscription _closeClick;
    engine::Event<>::Subscription _bgCloseClick;
};

// A running booster's time left, over its house.
class BoosterStatusPopup : public kelvo::WorldUI {
public:
    void Construct(Booster* booster);

    static void DeclareFields(auto& f) {
        kelvo::WorldUI::DeclareFields(f);
        f.Add("_descriptionText", &BoosterStatusPopup::_descriptionText)
            .Add("_timerText", &BoosterStatusPopup::_timerText);
    }

protected:
    void Update() override;

private:
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _timerText;
    Booster* _booster = nullptr;
};

// The popup a city object keeps (as a plain world UI element), as the kind the world UI factory
// made: null before there is one (a district not offered yet), or in a city without its
// presentation.
PoliceStationPopup* PopupOf(const PoliceStation& policeStation);
UnlockDistrictPopup* PopupOf(const District& district);
BoosterPopup* PopupOf(const BoosterHouse& boosterHouse);
BoosterStatusPopup* StatusPopupOf(const BoosterHouse& boosterHouse);

}  // namespace game
