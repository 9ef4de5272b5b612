#pragma once

#include <vector>

#include "engine/backend/raster/draw_list_executor.h"

namespace app {

// Every sprite the loaded scenes' images may show, hidden ones included (a popup not yet
// opened), at the raster size the draw list will ask for: the image's laid-out size times its
// canvas's scale. Made while a scene loads, they are not rasterised in the middle of play.
std::vector<engine::SpriteRaster> SpritesOfLoadedScenes();

}  // namespace app
