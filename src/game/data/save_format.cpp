#include "game/data/save_format.h"

namespace game {

const engine::SaveFormat& CurrentSaveFormat() {
    static const engine::SaveFormat format{
        .versionKey = "SaveFormatVersion",
        // {2, [](engine::KeyValueStore& store) { ... }}, and so on; none yet.
        .steps = {},
    };
    return format;
}

}  // namespace game
