/*
 * Fills the popup that offers a police station for opening and turns the press into an unlock. The
 * factory creates and constructs it; a press then unlocks the station, raises OnOpenButtonPressed
 * and closes, in that order, so listeners run after the unlock and before the close.
 */
#include "game/ui/popups/open_police_station_popup.h"

#include <string>

#include "game/city/police_station.h"
#include "game/ui/popups/popup_factory.h"

namespace game {

void OpenPoliceStationPopup::Construct(PoliceStation* policeStation,
                                       StaticDataProvider* staticDataProvider) {
    _policeStation = policeStation;
    _staticDataProvider = staticDataProvider;
    if (engine::Image* car = _policeCarIconImage.Get())
        car->Sprite = policeStation->PoliceCarIcon;
    if (engine::Image* station = _policeStationIconImage.Get())
        station->Sprite = policeStation->PoliceStationIcon;
    // The enumerator's name is shown to the player: one called Patrol would read "Patrol station"
    // and "Patrol police car".
    const std::string type(engine::EnumName(policeStation->PoliceStationType));
    if (engine::Text* name = _stationNameText.Get())
        name->SetText(type + " station");
    if (engine::Text* cars = _carsNameText.Get())
        cars->SetText(type + " police car");
    if (engine::Button* open = _openButton.Get())
        _openClick = open->OnClick.Subscribe([this] { OpenButtonPressed(); });
}

void OpenPoliceStationPopup::OpenButtonPressed() {
    if (!IsOpen())
        return;
    // If the station is gone, the event and the close still follow.
    if (PoliceStation* station = _policeStation.Get())
        station->Unlock();
    OnOpenButtonPressed.Raise();
    Close();
}

OpenPoliceStationPopup& PopupFactory::CreateOpenPoliceStationPopup(PoliceStation* policeStation) {
    OpenPoliceStationPopup& popup =
        CreatePopup<OpenPoliceStationPopup>(OpenPoliceStationPopupPath);
    popup.Construct(policeStation, _staticDataProvider);
    return popup;
}

}  // namespace game
