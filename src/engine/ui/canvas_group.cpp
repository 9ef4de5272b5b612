/*
 * Works out what the groups on an object and its ancestors add up to by climbing the parent chain
 * on every query. Nothing is cached, so a changed group counts at the next query. A group is
 * attached to the UI event system only while enabled.
 */
#include "engine/ui/canvas_group.h"

#include "engine/scene/game_object.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // Nested groups at 0.5 and 0.5 give 0.25; with no active group the result stays 1.
            if (g->IsActiveAndEnabled())
                alpha *= g->Alpha();
        }
    }
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // One locked group anywhere up the chain settles it; an inner group cannot unlock what
            // an outer one locks.
            if (g->IsActiveAndEnabled() && !g->Interactable)
                return false;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->IsActiveAndEnabled() && !g->BlocksRaycasts)
                return false;
        }
    }
    return true;
}

void CanvasGroup::Awake() {
    // Content sets the field directly.
    _alpha = Clamp01(_alpha);
}

void CanvasGroup::OnEnable() {
    UiEventSystem::Current().Attach(*this);
}

void CanvasGroup::OnDisable() {
    UiEventSystem::Current().Detach(*this);
}

}  // namespace engine
