#pragma once

#include "engine/content/fields.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;

// Fades, locks or lets clicks pass through everything on its object and below. Groups only
// count while active and enabled.
class CanvasGroup : public Component {
public:
    // False: the buttons below take presses but never click, as if greyed out.
    bool Interactable = true;
    // False: the widgets below are not hit at all; presses reach what lies beneath.
    bool BlocksRaycasts = true;

    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    // The product of the alphas of the groups on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    // No group on `object` or above it says otherwise.
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

    static void DeclareFields(auto& f) {
        f.Add("Alpha", &CanvasGroup::_alpha, Fraction)
            .Add("Interactable", &CanvasGroup::Interactable)
            .Add("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float _alpha = 1;
};

}  // namespace engine
