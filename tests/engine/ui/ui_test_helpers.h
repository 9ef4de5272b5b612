#pragma once

#include <string>

#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

// A canvas at the headless screen's size, so canvas pixels are screen pixels.
inline Canvas& MakeCanvas(int sortOrder = 0, const std::string& name = "Canvas") {
    Canvas& canvas = GameObject::Create(name).AddComponent<Canvas>();
    canvas.SortOrder = sortOrder;
    return canvas;
}

// Places `object` at `area` (canvas pixels, bottom-left corner) inside its parent.
inline RectTransform& Place(GameObject& object, Rect area) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect)
        rect = &object.AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition(area.Min());
    rect->SetSizeDelta(area.Size());
    return *rect;
}

inline Image& MakeImage(GameObject& parent, Rect area, const std::string& name = "Image") {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, area);
    return object.AddComponent<Image>();
}

// A button drawn by an image, as the game's buttons are.
inline Button& MakeButton(GameObject& parent, Rect area, const std::string& name = "Button") {
    Image& image = MakeImage(parent, area, name);
    return image.GetGameObject().AddComponent<Button>();
}

// Counts the clicks of a button.
struct ClickCounter {
    explicit ClickCounter(Button& button) {
        button.OnClick.Add([this] { ++clicks; });
    }
    int clicks = 0;
};

}  // namespace engine::testing
