#include "game/ui/ui_classes.h"

#include "engine/content/class_registry.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/money/money_earn_animation.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/popups/popup.h"
#include "game/ui/world/world_popups.h"

namespace game {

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
}

}  // namespace game
