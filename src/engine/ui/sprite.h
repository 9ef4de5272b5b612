#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"

namespace engine {

// Throws std::runtime_error unless `file` reads as an SVG picture: not empty, with an <svg>
// element.
void CheckSvgFile(const std::filesystem::path& file);

// A picture to draw: an SVG file and the size it is drawn at.
class Sprite : public Asset {
public:
    // Path of the SVG file under the content folder, e.g. "Resources/Sprites/Icons/Money.svg".
    ContentFilePath File;
    // Drawn size in canvas pixels: an inline sprite's shape, which texts scale to their size.
    Vector2 Size{100, 100};

    static constexpr FieldRule kFile{.required = true, .checkFile = CheckSvgFile};
    // Past a few screens it is a slip of the keyboard, and rasters that large cannot be made.
    static constexpr FieldRule kSize = Between(1, 8192);

    static void DeclareFields(auto& f) {
        f.Add("File", &Sprite::File, kFile).Add("Size", &Sprite::Size, kSize);
    }
};

struct SpriteTableEntry {
    int Index = 0;
    engine::Sprite* Sprite = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("Index", &SpriteTableEntry::Index, NonNegative)
            .Add("Sprite", &SpriteTableEntry::Sprite);
    }
};

// The icons texts show inline: `<sprite=44>` draws the sprite listed under 44.
class SpriteTable : public Asset {
public:
    std::vector<SpriteTableEntry> Sprites;

    // The first sprite listed under `index`, or null.
    engine::Sprite* Find(int index) const {
        for (const SpriteTableEntry& e : Sprites) {
            if (e.Index == index)
                return e.Sprite;
        }
        return nullptr;
    }

    static void DeclareFields(auto& f) { f.Add("Sprites", &SpriteTable::Sprites); }
};

}  // namespace engine
