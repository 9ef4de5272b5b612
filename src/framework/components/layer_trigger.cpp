/*
 * Passes trigger events on only for colliders whose layer bit is set in the mask.
 */
#include "framework/components/layer_trigger.h"

namespace kelvo {

bool LayerTrigger::InMask(int layer) const {
    // Shifting by a negative count or by the full width is undefined, so such layers never match.
    if (layer < 0 || layer >= 32)
        return false;
    // A mask of 5 lets layers 0 and 2 through.
    return (static_cast<unsigned>(_layerMask) >> layer) & 1u;
}

void LayerTrigger::OnTriggerEnter(engine::Collider& other) {
    if (InMask(other.Layer()))
        TriggerEnter.Raise(other);
}

void LayerTrigger::OnTriggerExit(engine::Collider& other) {
    if (InMask(other.Layer()))
        TriggerExit.Raise(other);
}

}  // namespace kelvo
