#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/city/city_views.h"
#include "game/ui/popups/popup.h"

namespace game {

class PoliceStation;
class StaticDataProvider;

// The offer to open a newly reachable district's station: its picture, its car, and one
// button that opens it. OnOpenButtonPressed, which the offering state follows, is
// IOpenPoliceStationPopup's.
class OpenPoliceStationPopup : public Popup, public IOpenPoliceStationPopup {
public:
    void Construct(PoliceStation* policeStation, StaticDataProvider* staticDataProvider);
    // Opens the station, announces it, closes. A popup already closing ignores it.
    void OpenButtonPressed();
    void Withdraw() override { engine::GameObject::Destroy(GetGameObject()); }

    static void DeclareFields(auto& f) {
        Popup::DeclareFields(f);
        f.Add("_openButton", &OpenPoliceStationPopup::_openButton)
            .Add("_stationNameText", &OpenPoliceStationPopup::_stationNameText)
            .Add("_carsNameText", &OpenPoliceStationPopup::_carsNameText)
            .Add("_policeStationIconImage", &OpenPoliceStationPopup::_policeStationIconImage)
            .Add("_policeCarIconImage", &OpenPoliceStationPopup::_policeCarIconImage);
    }

private:
    engine::Ref<engine::Button> _openButton;
    engine::Ref<engine::Text> _stationNameText;
    engine::Ref<engine::Text> _carsNameText;
    engine::Ref<engine::Image> _policeStationIconImage;
    engine::Ref<engine::Image> _policeCarIconImage;
    engine::Ref<PoliceStation> _policeStation;
    StaticDataProvider* _staticDataProvider = nullptr;
    engine::Event<>::Subscription _openClick;
};

}  // namespace game
