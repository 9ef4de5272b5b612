#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace kelvo {

// Reports colliders of the chosen layers entering and leaving its object's trigger volume;
// colliders on other layers are ignored both ways.
class LayerTrigger : public engine::Component, public engine::ITriggerListener {
public:
    LayerTrigger() = default;
    explicit LayerTrigger(int layerMask) : _layerMask(layerMask) {}

    engine::Event<engine::Collider&> TriggerEnter;
    engine::Event<engine::Collider&> TriggerExit;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void DeclareFields(auto& f) { f.Add("_layerMask", &LayerTrigger::_layerMask); }

private:
    bool InMask(int layer) const;

    // Bit n for layer n, as ray casts take it.
    int _layerMask = 0;
};

}  // namespace kelvo
