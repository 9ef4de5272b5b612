#pragma once

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "framework/container/service.h"
#include "game/ui/hud/hud_buttons.h"

namespace game {

// The root of the HUD: the goal display and the game-event buttons are placed under its
// object, and the flying money's canvas sits beside it. Registered as the scene's instance.
// The tutorial hides and shows the five buttons by their objects.
class HUDService : public engine::Component, public kelvo::IService {
public:
    engine::Ref<game::OpenCriminalsPopupButton> OpenCriminalsPopupButton;
    engine::Ref<game::OpenGlobalUpgradesPopupButton> OpenGlobalUpgradesPopupButton;
    engine::Ref<game::OpenTravelPopupButton> OpenTravelPopupButton;
    engine::Ref<game::OpenProfilePopupButton> OpenProfilePopupButton;
    engine::Ref<game::CarSpeedButton> CarSpeedButton;

    void Remove() override {}

    static void DeclareFields(auto& f) {
        f.Add("OpenCriminalsPopupButton", &HUDService::OpenCriminalsPopupButton)
            .Add("OpenGlobalUpgradesPopupButton", &HUDService::OpenGlobalUpgradesPopupButton)
            .Add("OpenTravelPopupButton", &HUDService::OpenTravelPopupButton)
            .Add("OpenProfilePopupButton", &HUDService::OpenProfilePopupButton)
            .Add("CarSpeedButton", &HUDService::CarSpeedButton);
    }
};

}  // namespace game
