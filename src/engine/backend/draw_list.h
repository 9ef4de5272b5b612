#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/font_device.h"

namespace engine {

// A frame as the display draws it: triangles, some textured, in drawing order. Built by the
// engine from the scene and its cameras (see BuildDrawList); a display only executes it.
//
// Positions are output pixels from the top-left corner, y down (the rasteriser's convention;
// engine screen points have y up: y here = height - y there). Colours are 8-bit straight
// alpha, blended over what is already drawn; a textured vertex's colour multiplies the
// texture.

// Laid out like the rasteriser's own vertex, so a list goes to it without conversion.
struct DrawVertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;  // texture coordinates, 0..1 across the texture
};
static_assert(sizeof(DrawVertex) == 20);

enum class TextureKind : std::uint8_t {
    None,    // plain colour
    Sprite,  // an SVG file rasterised at width x height pixels
    Text,    // a line of text rasterised in white at pixelSize
};

// Which texture a command draws with. Names live in DrawList::strings, so building a list
// allocates nothing once its buffers have grown.
struct TextureKey {
    TextureKind kind = TextureKind::None;
    FontStyle style = FontStyle::Regular;  // Text
    std::uint32_t nameBegin = 0;           // Sprite: file under the asset root; Text: the text
    std::uint32_t nameLength = 0;
    int width = 0, height = 0;  // Sprite: raster size in pixels
    int pixelSize = 0;          // Text

    bool operator==(const TextureKey&) const = default;
};

// Only pixels inside are drawn; in output pixels, like the vertices.
struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ClipRect&) const = default;
};

// A run of triangles (three vertices each) sharing one texture and one clip.
struct DrawCommand {
    TextureKey texture;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    bool clipped = false;
    ClipRect clip;
};

struct DrawList {
    int width = 0, height = 0;  // output pixels
    std::uint8_t clearR = 0x8f, clearG = 0xd3, clearB = 0xf4;
    // Sprite files are relative to it.
    std::string assetRoot;
    std::vector<DrawVertex> vertices;
    std::vector<DrawCommand> commands;
    std::string strings;

    std::string_view Name(const TextureKey& key) const {
        return std::string_view(strings).substr(key.nameBegin, key.nameLength);
    }
    // Empties the list and keeps its buffers.
    void Clear() {
        vertices.clear();
        commands.clear();
        strings.clear();
    }
    // Stores a texture name and returns the key's place for it.
    void SetName(TextureKey& key, std::string_view name) {
        key.nameBegin = static_cast<std::uint32_t>(strings.size());
        key.nameLength = static_cast<std::uint32_t>(name.size());
        strings.append(name);
    }
    // Makes room for `vertexCount` more vertices drawn with `texture` under `clip` (null: not
    // clipped), joining the last command when it draws alike, and returns them to fill in.
    // Inline: a UI frame appends thousands of quads.
    DrawVertex* Append(const TextureKey& texture, const ClipRect* clip, std::uint32_t vertexCount) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        if (!JoinsLast(texture, clip))
            AddCommand(texture, clip, first);
        commands.back().vertexCount += vertexCount;
        vertices.resize(vertices.size() + vertexCount);
        return vertices.data() + first;
    }
    // The same, for a texture named by `name` instead of a stored name.
    DrawVertex* Append(TextureKey texture, std::string_view name, const ClipRect* clip,
                       std::uint32_t vertexCount);

    std::size_t TriangleCount() const { return vertices.size() / 3; }

private:
    bool JoinsLast(const TextureKey& texture, const ClipRect* clip) const {
        if (commands.empty())
            return false;
        const DrawCommand& last = commands.back();
        if (last.texture.kind != texture.kind || last.clipped != (clip != nullptr) ||
            (clip && !(last.clip == *clip)))
            return false;
        if (texture.kind == TextureKind::None)
            return true;
        const TextureKey& k = last.texture;
        return k.style == texture.style && k.width == texture.width && k.height == texture.height &&
               k.pixelSize == texture.pixelSize && Name(k) == Name(texture);
    }
    void AddCommand(const TextureKey& texture, const ClipRect* clip, std::uint32_t first);
};

}  // namespace engine
