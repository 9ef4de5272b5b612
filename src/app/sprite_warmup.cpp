/*
 * Lists the sprite file and pixel size of the images in the loaded scenes. It walks scenes, root
 * objects and their images, skips images without a sprite, rectangle or canvas, and multiplies the
 * laid-out size by the canvas scale. A sprite used by two images is listed twice.
 */
#include "app/sprite_warmup.h"

#include <cmath>

#include "engine/content/content_library.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace app {

std::vector<engine::SpriteRaster> SpritesOfLoadedScenes() {
    std::vector<engine::SpriteRaster> sprites;
    // With no current library there is no root folder to build file paths from, so the list stays
    // empty.
    const engine::ContentLibrary* library = engine::ContentLibrary::CurrentOrNull();
    if (!library)
        return sprites;
    const std::string root = library->Root().string() + "/";
    for (engine::Scene* scene : engine::SceneManager::Current().LoadedScenes()) {
        for (engine::GameObject* object : scene->Roots()) {
            for (engine::Image* image : object->GetComponentsInChildren<engine::Image>(true)) {
                if (!image->Sprite)
                    continue;
                // Images that have not woken yet may have no rectangle of their own.
                const auto* rect = image->GetGameObject().GetComponent<engine::RectTransform>();
                const engine::Canvas* canvas = rect ? rect->FindCanvas() : nullptr;
                if (!canvas)
                    continue;
                const engine::Rect r = rect->Rect();
                const float scale = canvas->ScaleFactor();
                // Rounded to the nearest pixel: a width of 100.5 at scale 1.5 is 150.75, so 151.
                sprites.push_back({root + image->Sprite->File,
                                   static_cast<int>(std::lround(r.width * scale)),
                                   static_cast<int>(std::lround(r.height * scale))});
            }
        }
    }
    return sprites;
}

}  // namespace app
