#pragma once

#include <functional>
#include <vector>

#include "engine/prefs/key_value_store.h"

namespace game {

class CriminalData;

// The format of this game's saves: its version key and the steps that bring an older save up to
// date. Version 1 is every save made before saves carried a version. A change that needs saves
// to be read differently adds a step here (making the next version) and a test that upgrades a
// save of the version before it.
//
// Version 2: every city's unlocked criminals follow their chain. The cities used to list their
// criminals by name, and a level unlocks the first of its list, so a save could hold a criminal
// from the middle of the chain unlocked and the chain's first locked. For every city the save
// holds criminal flags of, each chain it has flags of is unlocked again from the chain itself:
// its first criminal, every arrested one and the one each arrest leads to (NextCriminalData);
// other unlock flags of that chain go. Arrests stay as they are.
//
// The steps read the criminals of the current content (engine::ContentLibrary::Current()), only
// when a save needs them.
const engine::SaveFormat& CurrentSaveFormat();

// The same format with the content's criminals from `criminals` (every CriminalData the content
// has, of every city), asked only when a step needs them.
engine::SaveFormat SaveFormatWith(std::function<std::vector<const CriminalData*>()> criminals);

}  // namespace game
