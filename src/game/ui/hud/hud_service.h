#pragma once

#include "engine/scene/component.h"
#include "framework/container/service.h"

namespace game {

// The root of the HUD: the goal display and the game-event buttons are placed under its
// object, and the flying money's canvas sits beside it. Registered as the scene's instance.
class HUDService : public engine::Component, public kelvo::IService {
public:
    void Remove() override {}

    static void DeclareFields(auto&) {}
};

}  // namespace game
