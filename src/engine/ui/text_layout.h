#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/font_device.h"
#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

class Sprite;
struct TextRun;

enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<TextAlignment, std::string_view> entries[] = {
        {TextAlignment::Left, "Left"},
        {TextAlignment::Center, "Center"},
        {TextAlignment::Right, "Right"}};
};

enum class VerticalAlignment { Top, Middle, Bottom };

template <>
struct EnumNames<VerticalAlignment> {
    static constexpr std::pair<VerticalAlignment, std::string_view> entries[] = {
        {VerticalAlignment::Top, "Top"},
        {VerticalAlignment::Middle, "Middle"},
        {VerticalAlignment::Bottom, "Bottom"}};
};

// What shapes a laid-out text besides its runs. Sizes are in the units of the box (canvas
// pixels), measured at whole pixel sizes.
struct TextLayoutStyle {
    float fontSize = 36;
    FontStyle fontStyle = FontStyle::Regular;
    TextAlignment alignment = TextAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    // Baseline to baseline, in the font's own line skips.
    float lineSpacing = 1;
    // Break lines between words to stay inside the box's width. A word wider than the box
    // keeps its own line and sticks out.
    bool wordWrap = true;
    // Shrink the font, a pixel at a time down to minFontSize, until the text fits the box.
    bool bestFit = false;
    float minFontSize = 10;

    bool operator==(const TextLayoutStyle&) const = default;
};

// One piece of a laid-out text: characters of one run on one line, drawn in one go, or an
// inline sprite. Rectangles are from the box's top-left corner, y down.
struct TextPiece {
    enum class Kind : std::uint8_t { Text, Sprite };
    Kind kind = Kind::Text;
    std::uint32_t run = 0;  // into the runs laid out: the colour comes from there
    std::string text;       // Kind::Text
    const Sprite* sprite = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextLayout {
    int pixelSize = 0;  // the font size used (smaller than asked after a best fit)
    float width = 0;    // of the widest line
    float height = 0;   // from the first line's top to the last line's bottom
    int lines = 0;
    std::vector<TextPiece> pieces;
};

// Measures words with a font device and remembers their widths per size, so laying a text
// out again costs a few look-ups per word. Inline sprites stand in a line as tall as the font
// size, as wide as their own proportions give, their bottom a fifth of the size below the
// baseline (so they centre on capitals and digits).
class TextMeasurer {
public:
    explicit TextMeasurer(FontDevice& fonts) : _fonts(&fonts) {}

    FontMetrics Metrics(int pixelSize, FontStyle style);
    float Width(std::string_view word, int pixelSize, FontStyle style);
    FontDevice& Fonts() const { return *_fonts; }

    // Lays `runs` out in a box of `box` units (its height matters for vertical alignment
    // and best fit only).
    TextLayout Layout(const std::vector<TextRun>& runs, const TextLayoutStyle& style, Vector2 box);

    static int PixelSize(float fontSize);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct Sized {
        FontMetrics metrics;
        std::unordered_map<std::string, float, Hash, std::equal_to<>> widths;
    };
    Sized& At(int pixelSize, FontStyle style);
    // Lays out at one size; false when it does not fit the box (for best fit).
    bool LayoutAt(const std::vector<TextRun>& runs, const TextLayoutStyle& style, Vector2 box,
                  int pixelSize, TextLayout& out);

    FontDevice* _fonts;
    std::unordered_map<std::uint32_t, std::unique_ptr<Sized>> _sizes;  // pixel size * 2 + bold
};

}  // namespace engine
