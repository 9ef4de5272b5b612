#pragma once

namespace game {

// Lets the framework's game root choose the level scene from the saved city number: the root
// cannot name the progress store, which lives in this layer. Call once at start-up.
void ReadLevelCountFromProgress();

}  // namespace game
