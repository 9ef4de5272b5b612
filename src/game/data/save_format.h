#pragma once

#include "engine/prefs/key_value_store.h"

namespace game {

// The format of this game's saves: its version key and the steps that bring an older save up to
// date. Version 1 is every save made before saves carried a version. A change that needs saves
// to be read differently adds a step here (making the next version) and a test that upgrades a
// save of the version before it.
const engine::SaveFormat& CurrentSaveFormat();

}  // namespace game
