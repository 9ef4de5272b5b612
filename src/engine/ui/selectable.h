#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_element.h"

namespace engine {

// A widget that takes presses: hit over its own rectangle, or through any widget below it
// whose nearest selectable it is. Positions given to it are screen pixels.
class Selectable : public UiElement {
public:
    // False: presses on it are taken and go nowhere.
    bool Interactable = true;

    // Interactable, active and enabled, and no canvas group above it says otherwise.
    bool IsInteractable() const;
    // A press that began on it is still down.
    bool IsPressed() const { return _pressed; }

    bool IsRaycastTarget() const override { return true; }
    Selectable* AsSelectable() override { return this; }

protected:
    void OnDisable() override;

    // Only called while interactable, by the event system.
    virtual void PointerDown(Vector2) {}
    virtual void PointerDrag(Vector2) {}
    // `over`: released over this selectable, still interactable.
    virtual void PointerUp(Vector2, bool /*over*/) {}

private:
    friend class UiEventSystem;
    bool _pressed = false;
};

}  // namespace engine
