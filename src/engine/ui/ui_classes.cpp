/*
 * Enters the UI's asset and component types into a ClassRegistry, each under a string equal to its
 * class name.
 */
#include "engine/ui/ui_classes.h"

#include "engine/content/class_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {

void RegisterUiClasses(ClassRegistry& registry) {
    // The name is a string apart from the C++ identifier, so renaming a class does not change what
    // it is registered as. A new concrete UI class needs its own entry here; UiElement has none
    // because it is abstract.
    registry.AddAsset<Sprite>("Sprite");
    registry.AddAsset<SpriteTable>("SpriteTable");
    registry.AddComponent<Canvas>("Canvas");
    registry.AddComponent<RectTransform>("RectTransform");
    registry.AddComponent<Image>("Image");
    registry.AddComponent<Text>("Text");
    registry.AddComponent<Button>("Button");
    registry.AddComponent<Slider>("Slider");
    registry.AddComponent<CanvasGroup>("CanvasGroup");
    registry.AddComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.AddComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.AddComponent<ContentSizeFitter>("ContentSizeFitter");
    registry.AddComponent<ScrollRect>("ScrollRect");
    registry.AddComponent<RectMask>("RectMask");
}

}  // namespace engine
