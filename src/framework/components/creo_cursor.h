#pragma once

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace kelvo {

// A software mouse cursor in place of the system's, which it hides when it starts. A left
// press shows the clicked picture until the release; a right press hides or shows the image.
// Keep the image on a child: deactivating the cursor's own object would stop it for good.
class CreoCursor : public engine::Component {
public:
    CreoCursor() = default;
    CreoCursor(engine::Ref<engine::Image> image, engine::Sprite* defaultSprite,
               engine::Sprite* clickedSprite)
        : _image(image), _defaultSprite(defaultSprite), _clickedSprite(clickedSprite) {}

    static void DeclareFields(auto& f) {
        f.Add("_image", &CreoCursor::_image)
            .Add("_defaultSprite", &CreoCursor::_defaultSprite)
            .Add("_clickedSprite", &CreoCursor::_clickedSprite);
    }

protected:
    void Start() override;
    void Update() override;

private:
    // A widget is placed with its pivot on the pointer; any other object is moved to the
    // pointer's pixel coordinates, keeping its depth.
    void FollowPointer();

    engine::Ref<engine::Image> _image;
    engine::Sprite* _defaultSprite = nullptr;
    engine::Sprite* _clickedSprite = nullptr;
};

}  // namespace kelvo
