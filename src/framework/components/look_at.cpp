#include "framework/components/look_at.h"

namespace kelvo {

void LookAt::Update() {
    const engine::Transform* target = Target.Get();
    if (!target)
        return;
    engine::Transform& own = GetTransform();
    const engine::Vector3 away = own.Position() - target->Position();
    // Standing on the target there is no direction to face: keep the last one.
    if (away.Normalized() == engine::Vector3::Zero())
        return;
    own.SetRotation(engine::Quaternion::LookRotation(away, engine::Vector3::Up()));
}

}  // namespace kelvo
