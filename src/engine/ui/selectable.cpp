/*
 * Works out a widget's state afresh on each query from its own flag, its active state and the
 * canvas groups, and picks tint and sprite from that, so a change shows at the next query.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

SelectionState Selectable::State() const {
    // Tested ahead of the press, so a widget held down while it stops being interactable looks
    // disabled.
    if (!IsInteractable())
        return SelectionState::Disabled;
    return _pressed ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::StateTint() const {
    switch (State()) {
        case SelectionState::Pressed:
            return PressedColor;
        case SelectionState::Disabled:
            return DisabledColor;
        case SelectionState::Normal:
            break;
    }
    return NormalColor;
}

Sprite* Selectable::StateSprite() const {
    switch (State()) {
        case SelectionState::Pressed:
            return PressedSprite;
        case SelectionState::Disabled:
            return DisabledSprite;
        case SelectionState::Normal:
            break;
    }
    return nullptr;
}

void Selectable::Awake() {
    UiElement::Awake();
    if (!TargetGraphic)
        TargetGraphic = Ref<Image>(GetComponent<Image>());
    if (Image* graphic = TargetGraphic.Get())
        graphic->_look = Ref<Selectable>(this);
}

void Selectable::OnDisable() {
    UiElement::OnDisable();
    // Without this, a widget disabled in mid-press would look pressed when enabled again.
    _pressed = false;
}

}  // namespace engine
