#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace engine {

// Settings of the whole game, read from one data asset.
class ProjectSettings : public Asset {
public:
    static constexpr int kLayerCount = 32;

    // Names of the physics layers by number; unnamed layers are empty. At most 32.
    std::vector<std::string> Layers;

    static void DeclareFields(auto& f) { f.Add("Layers", &ProjectSettings::Layers); }
};

// Layer masks for ray casts: bit n stands for layer n.
class LayerMask {
public:
    static constexpr int kEverything = ~0;
    static constexpr int kNothing = 0;

    // The layer with this name, or -1. Throws std::invalid_argument when the settings list
    // more than 32 layers.
    static int NameToLayer(const ProjectSettings& settings, std::string_view name);
    // The name of a layer; empty for an unnamed layer or one out of range.
    static std::string LayerToName(const ProjectSettings& settings, int layer);
    // The mask of the named layers. Throws std::invalid_argument naming any unknown layer, so
    // a misspelt name is not a silently empty mask.
    static int GetMask(const ProjectSettings& settings,
                       std::initializer_list<std::string_view> names);
    static int GetMask(const ProjectSettings& settings, const std::vector<std::string>& names);
};

}  // namespace engine
