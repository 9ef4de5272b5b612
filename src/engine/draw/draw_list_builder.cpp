/*
 * Fills the list for one frame: output size and asset root first, then the world pass if there is
 * a camera, then the canvases, appended after the world's triangles.
 */
#include "engine/draw/draw_list_builder.h"

#include "engine/content/content_library.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace engine {

void BuildDrawList(DrawList& out, FontDevice& fonts, const DrawSettings& given) {
    DrawSettings settings = given;
    // One side at or below zero replaces both, so 800 by 0 becomes the screen's own size.
    if (settings.width <= 0 || settings.height <= 0) {
        settings.width = Screen::Current().Width();
        settings.height = Screen::Current().Height();
    }
    out.Clear();
    out.width = settings.width;
    out.height = settings.height;
    if (const ContentLibrary* library = ContentLibrary::CurrentOrNull())
        out.assetRoot = library->Root().string();
    const Camera* camera = settings.camera ? settings.camera : Camera::Main();
    if (camera)
        BuildWorldPass(out, *camera, settings);
    BuildCanvasPass(out, fonts, settings);
}

}  // namespace engine
