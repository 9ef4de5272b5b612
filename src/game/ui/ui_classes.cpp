/*
 * Fills the class registry with the UI's components, pairing each C++ type with the string that
 * stands for it. The calls cover the popup base and its subclasses, the HUD, the rows of the
 * popups' lists, and the signs and popups shown in the world. A new UI component that content
 * should name needs its own call here, along with the include that defines it.
 */
#include "game/ui/ui_classes.h"

#include "engine/content/class_registry.h"
#include "game/ui/hud/hud_buttons.h"
#include "game/ui/hud/hud_counters.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/money/money_earn_animation.h"
#include "game/ui/popups/content_popups.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/popups/popup.h"
#include "game/ui/world/mission_markers.h"
#include "game/ui/world/world_popups.h"

namespace game {

// The string is a plain literal, not derived from the type: renaming a class in C++ leaves it
// unchanged, and a misspelled or swapped one still compiles. Each string here equals its class
// name, and changing one breaks the content that uses the old name.
void RegisterUiClasses(engine::ClassRegistry& registry) {
    registry.AddComponent<Popup>("Popup");
    registry.AddComponent<HUDService>("HUDService");
    registry.AddComponent<ResourcesCanvasService>("ResourcesCanvasService");
    registry.AddComponent<MoneyEarnAnimation>("MoneyEarnAnimation");
    registry.AddComponent<OpenPoliceStationPopup>("OpenPoliceStationPopup");
    registry.AddComponent<PoliceStationPopup>("PoliceStationPopup");
    registry.AddComponent<UnlockDistrictPopup>("UnlockDistrictPopup");
    registry.AddComponent<BoosterPopup>("BoosterPopup");
    registry.AddComponent<BoosterStatusPopup>("BoosterStatusPopup");
    registry.AddComponent<MoneyCounter>("MoneyCounter");
    registry.AddComponent<EvidenceCounter>("EvidenceCounter");
    registry.AddComponent<GemsCounter>("GemsCounter");
    registry.AddComponent<PlayerExpCounter>("PlayerExpCounter");
    registry.AddComponent<PoliceStationsUpgradesCounter>("PoliceStationsUpgradesCounter");
    registry.AddComponent<CarSpeedButton>("CarSpeedButton");
    registry.AddComponent<OpenCriminalsPopupButton>("OpenCriminalsPopupButton");
    registry.AddComponent<OpenGlobalUpgradesPopupButton>("OpenGlobalUpgradesPopupButton");
    registry.AddComponent<OpenProfilePopupButton>("OpenProfilePopupButton");
    registry.AddComponent<OpenTravelPopupButton>("OpenTravelPopupButton");
    registry.AddComponent<CriminalsPopup>("CriminalsPopup");
    // List rows such as this one need an entry apart from their popup's, because
    // PopupFactory::CreateItem loads a row from a template of its own and copies it under a
    // parent.
    registry.AddComponent<CriminalItem>("CriminalItem");
    registry.AddComponent<GlobalUpgradePopup>("GlobalUpgradePopup");
    registry.AddComponent<GlobalUpgradeItem>("GlobalUpgradeItem");
    registry.AddComponent<ExtraMissionPopup>("ExtraMissionPopup");
    registry.AddComponent<ProfilePopup>("ProfilePopup");
    registry.AddComponent<TravelPopup>("TravelPopup");
    registry.AddComponent<ExecutionMarker>("ExecutionMarker");
    registry.AddComponent<SimpleMissionMarker>("SimpleMissionMarker");
    registry.AddComponent<ExtraMissionMarker>("ExtraMissionMarker");
    registry.AddComponent<MissionSuccessMarker>("MissionSuccessMarker");
    registry.AddComponent<NewCarMarker>("NewCarMarker");
}

}  // namespace game
