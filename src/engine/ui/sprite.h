#pragma once

#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"

namespace engine {

// A picture to draw: an SVG file and the size it is drawn at.
class Sprite : public Asset {
public:
    // Path of the SVG file under the content folder, e.g. "Resources/Sprites/Icons/Money.svg".
    ContentFilePath File;
    // Drawn size in canvas pixels.
    Vector2 Size{100, 100};

    static void DeclareFields(auto& f) { f.Add("File", &Sprite::File).Add("Size", &Sprite::Size); }
};

struct SpriteTableEntry {
    int Index = 0;
    engine::Sprite* Sprite = nullptr;

    static void DeclareFields(auto& f) {
        f.Add("Index", &SpriteTableEntry::Index).Add("Sprite", &SpriteTableEntry::Sprite);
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
