#pragma once

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace kelvo {

// Every frame, turns its object so that its front points away from Target, upright in the
// world: a label turned away from the camera this way reads correctly, not mirrored.
class LookAt : public engine::Component {
public:
    // Nothing turns while it is empty.
    engine::Ref<engine::Transform> Target;

    static void DeclareFields(auto& f) { f.Add("Target", &LookAt::Target); }

protected:
    void Update() override;
};

}  // namespace kelvo
