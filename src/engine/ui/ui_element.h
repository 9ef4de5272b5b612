#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class RectTransform;
class Selectable;

// A widget the pointer can hit (images, texts, buttons, sliders). While enabled it is listed
// with the UI event system; whether a hit on it counts is IsRaycastTarget, asked at the hit.
// Subclasses that override Awake, OnEnable or OnDisable call these versions first.
class UiElement : public Component {
public:
    // The object's RectTransform; one is added when the element wakes if the object had none.
    RectTransform& GetRectTransform() const;
    virtual bool IsRaycastTarget() const = 0;
    // This element as a selectable, if it is one; spares the event system a cast.
    virtual Selectable* AsSelectable() { return nullptr; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiEventSystem;
    std::int32_t _registeredIndex = -1;  // place in the event system's list while enabled
    mutable Ref<RectTransform> _rect;
};

}  // namespace engine
