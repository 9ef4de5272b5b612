/*
 * Looks up the screen among the current engine's systems.
 */
#include "engine/render/screen.h"

#include "engine/engine.h"

namespace engine {

Screen& Screen::Current() {
    return Engine::Current().System<Screen>();
}

}  // namespace engine
