#pragma once

namespace engine {

class ClassRegistry;

// Sprite, SpriteTable, Canvas, RectTransform, Image, Text, Button, Slider, CanvasGroup,
// VerticalLayoutGroup and HorizontalLayoutGroup, each under its own name.
void RegisterUiClasses(ClassRegistry& registry);

}  // namespace engine
