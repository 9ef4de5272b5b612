#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/fields.h"

namespace engine {

enum class FontStyle { Regular, Bold };

template <>
struct EnumNames<FontStyle> {
    static constexpr std::pair<FontStyle, std::string_view> entries[] = {
        {FontStyle::Regular, "Regular"}, {FontStyle::Bold, "Bold"}};
};

// Vertical measures of a font at one size, in pixels.
struct FontMetrics {
    float ascent = 0;    // baseline to the top of the tallest glyph
    float descent = 0;   // baseline down to the bottom of the lowest glyph, positive
    float lineSkip = 0;  // baseline to baseline of lines set one under the other
};

// A text drawn in white on transparent: coverage in the alpha channel. Rows top to bottom,
// four bytes per pixel (R, G, B, A).
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Measures and draws the game's font. Sizes are whole pixels (at least 1). Headless and the
// window use the same font files and the same measuring, so a text wraps alike in both.
class FontDevice {
public:
    virtual ~FontDevice() = default;
    virtual FontMetrics Metrics(int pixelSize, FontStyle style) = 0;
    // Advance width of a line of UTF-8 text, kerning included.
    virtual float MeasureWidth(std::string_view utf8, int pixelSize, FontStyle style) = 0;
    virtual TextBitmap Rasterise(std::string_view utf8, int pixelSize, FontStyle style) = 0;
};

}  // namespace engine
