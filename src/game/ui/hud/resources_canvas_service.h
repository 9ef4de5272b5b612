#pragma once

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "framework/container/service.h"

namespace game {

// The resource bar's two icons that flying money and gems travel to and make pulse.
// Registered as the scene's instance.
class ResourcesCanvasService : public engine::Component, public kelvo::IService {
public:
    engine::Ref<engine::Transform> MoneyIcon;
    engine::Ref<engine::Transform> GemsIcon;

    void Remove() override {}

    static void DeclareFields(auto& f) {
        f.Add("MoneyIcon", &ResourcesCanvasService::MoneyIcon)
            .Add("GemsIcon", &ResourcesCanvasService::GemsIcon);
    }
};

}  // namespace game
