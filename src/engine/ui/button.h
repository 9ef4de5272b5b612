#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// Clicks when a press that began on it is released over it.
class Button : public Selectable {
public:
    Event<> OnClick;

    static void DeclareFields(auto& f) { DeclareSelectableFields(f); }

protected:
    void PointerUp(Vector2, bool over) override {
        if (over)
            OnClick.Raise();
    }
};

}  // namespace engine
