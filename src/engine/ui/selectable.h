#pragma once

#include <string_view>
#include <utility>

#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_element.h"

namespace engine {

// What a selectable shows: not interactable (itself, or through a canvas group) is Disabled;
// held down by a press that began on it is Pressed.
enum class SelectionState { Normal, Pressed, Disabled };

template <>
struct EnumNames<SelectionState> {
    static constexpr std::pair<SelectionState, std::string_view> entries[] = {
        {SelectionState::Normal, "Normal"},
        {SelectionState::Pressed, "Pressed"},
        {SelectionState::Disabled, "Disabled"}};
};

// A widget that takes presses: hit over its own rectangle, or through any widget below it
// whose nearest selectable it is. Positions given to it are screen pixels.
//
// Its look follows its state: the target graphic (the Image on its object unless set) is drawn
// with its colour times the state's tint, and with the state's sprite where one is set.
class Selectable : public UiElement {
public:
    // False: presses on it are taken and go nowhere, and it shows its disabled look.
    bool Interactable = true;
    // Null: the Image on the same object, found when it wakes.
    Ref<Image> TargetGraphic;
    engine::Color NormalColor = engine::Color::White();
    engine::Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    engine::Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Null: the graphic's own sprite.
    Sprite* PressedSprite = nullptr;
    Sprite* DisabledSprite = nullptr;

    SelectionState State() const;
    // The tint and sprite of the current state; the sprite is null where the state has none.
    engine::Color StateTint() const;
    Sprite* StateSprite() const;

    // The fields every selectable shares, for DeclareFields of the subclasses.
    static void DeclareSelectableFields(auto& f) {
        f.Add("Interactable", &Selectable::Interactable)
            .Add("TargetGraphic", &Selectable::TargetGraphic)
            .Add("NormalColor", &Selectable::NormalColor)
            .Add("PressedColor", &Selectable::PressedColor)
            .Add("DisabledColor", &Selectable::DisabledColor)
            .Add("PressedSprite", &Selectable::PressedSprite)
            .Add("DisabledSprite", &Selectable::DisabledSprite);
    }

    // Interactable, active and enabled, and no canvas group above it says otherwise.
    bool IsInteractable() const;
    // A press that began on it is still down.
    bool IsPressed() const { return _pressed; }

    bool IsRaycastTarget() const override { return true; }
    Selectable* AsSelectable() override { return this; }

protected:
    void Awake() override;
    void OnDisable() override;

    // Screen pixels the pointer must move from where it was pressed, on a selectable below
    // this one, before this one takes the gesture over; negative: never.
    virtual float DragClaimDistance() const { return -1; }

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
