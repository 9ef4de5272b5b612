/*
 * Gives each widget a RectTransform on waking and keeps it listed with the UiEventSystem from
 * OnEnable to OnDisable.
 */
#include "engine/ui/ui_element.h"

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

RectTransform& UiElement::GetRectTransform() const {
    if (RectTransform* r = _rect.Get())
        return *r;
    RectTransform* found = GetComponent<RectTransform>();
    if (!found)
        found = &GetGameObject().AddComponent<RectTransform>();
    // Kept in a mutable member, so later calls skip the search as long as the Ref still yields the
    // transform.
    _rect = Ref<RectTransform>(found);
    return *found;
}

void UiElement::Awake() {
    GetRectTransform();
}

void UiElement::OnEnable() {
    Engine::Current().System<UiEventSystem>().Register(*this);
}

void UiElement::OnDisable() {
    Engine::Current().System<UiEventSystem>().Unregister(*this);
}

}  // namespace engine
