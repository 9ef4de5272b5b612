#pragma once

#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/ui/sprite.h"

namespace game {

// The client of an extra mission, as the offer popup shows them.
class ExtraMissionData : public engine::Asset {
public:
    engine::Sprite* Photo = nullptr;
    std::string ClientName;
    // May hold several lines.
    std::string Description;

    static void DeclareFields(auto& f) {
        f.Add("Photo", &ExtraMissionData::Photo)
            .Add("ClientName", &ExtraMissionData::ClientName)
            .Add("Description", &ExtraMissionData::Description);
    }
};

}  // namespace game
