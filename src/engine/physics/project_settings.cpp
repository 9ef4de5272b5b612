/*
 * Translates between physics layer names and numbers, where a name's index in the settings' Layers
 * list is its layer number. Both GetMask overloads go through MaskOf, which resolves each name
 * with NameToLayer and throws on the first one it cannot find.
 */
#include "engine/physics/project_settings.h"

#include <cstdint>
#include <stdexcept>

namespace engine {
namespace {

std::string NameOf(const ProjectSettings& settings) {
    return settings.Path().empty() ? "the project settings" : settings.Path();
}

template <typename Names>
int MaskOf(const ProjectSettings& settings, const Names& names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = LayerMask::NameToLayer(settings, name);
        if (layer < 0) {
            throw std::invalid_argument("no physics layer is named '" + std::string(name) +
                                        "' in " + NameOf(settings));
        }
        // Shifted as unsigned so that layer 31 can set the top bit. Layers 0 and 3 give 1 | 8 = 9,
        // and a repeated name changes nothing.
        mask |= std::uint32_t{1} << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

}  // namespace

int LayerMask::NameToLayer(const ProjectSettings& settings, std::string_view name) {
    if (settings.Layers.size() > ProjectSettings::kLayerCount) {
        throw std::invalid_argument(NameOf(settings) + " names " +
                                    std::to_string(settings.Layers.size()) +
                                    " physics layers; there are 32");
    }
    // Unnamed layers are empty strings in the list, so an empty name would otherwise match the
    // first of them.
    if (name.empty())
        return -1;
    // If two layers share a name, the lower number wins.
    for (std::size_t i = 0; i < settings.Layers.size(); ++i) {
        if (settings.Layers[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::string LayerMask::LayerToName(const ProjectSettings& settings, int layer) {
    if (layer < 0 || layer >= ProjectSettings::kLayerCount ||
        static_cast<std::size_t>(layer) >= settings.Layers.size()) {
        return {};
    }
    return settings.Layers[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(const ProjectSettings& settings,
                       std::initializer_list<std::string_view> names) {
    return MaskOf(settings, names);
}

int LayerMask::GetMask(const ProjectSettings& settings, const std::vector<std::string>& names) {
    return MaskOf(settings, names);
}

}  // namespace engine
