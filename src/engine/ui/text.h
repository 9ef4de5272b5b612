#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Sprite;
class SpriteTable;

// A piece of a text as it is drawn: plain characters in one colour, or an inline icon.
struct TextRun {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    std::string text;                // Kind::Text
    int spriteIndex = -1;            // Kind::Sprite: the N of <sprite=N>
    const Sprite* sprite = nullptr;  // Kind::Sprite: from the sprite table; null if not there
    std::optional<Color> color;      // inside a colour span; empty: the text's own colour

    bool operator==(const TextRun&) const = default;
};

// Reads the tags of the game's texts:
//   <sprite=N>                        an inline icon, looked up in `sprites` (if given)
//   <color=#RRGGBB>, <color=#RRGGBBAA> the colour of what follows, up to the next colour tag
//                                     or </color>; spans do not nest
//   </color>                          back to the text's own colour
// Tag names are case-blind. Anything else between < and > (unknown or malformed tags, a <
// with no > after it, a < inside a tag) stays as literal text. A span with no characters
// gives no run.
std::vector<TextRun> ParseRichText(std::string_view text, const SpriteTable* sprites = nullptr);

// Rich text laid out in its rectangle (see TextMeasurer for the rules). The runs are parsed
// when the text is set, not when it is drawn; the layout is kept until something that shapes
// it changes.
class Text : public UiElement {
public:
    float FontSize = 36;  // canvas pixels, drawn at whole pixel sizes
    engine::FontStyle FontStyle = engine::FontStyle::Regular;
    engine::Color Color = engine::Color::White();
    TextAlignment Alignment = TextAlignment::Left;
    engine::VerticalAlignment VerticalAlignment = engine::VerticalAlignment::Top;
    float LineSpacing = 1;
    bool WordWrap = true;
    bool BestFit = false;
    float MinFontSize = 10;
    // Texts let presses through unless told otherwise.
    bool RaycastTarget = false;

    // Not Text(), which would name the constructor.
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    const std::vector<TextRun>& Runs() const { return _runs; }

    // The text's own sprite table; when null the canvas's is used.
    SpriteTable* Sprites() const { return _sprites; }
    void SetSprites(SpriteTable* sprites);
    // The table <sprite=N> is looked up in: the text's own, else its canvas's, else none.
    const SpriteTable* ResolvedSprites() const;

    // The colour `run` is drawn with: the span's colour, else the text's; the text's alpha
    // multiplies both, so fading the text fades its coloured spans too.
    engine::Color RunColor(const TextRun& run) const;
    float Alpha() const { return Color.a; }
    void SetAlpha(float alpha);
    // The alpha it is drawn with: its own times every canvas group above it.
    float EffectiveAlpha() const;

    bool IsRaycastTarget() const override { return RaycastTarget; }

    TextLayoutStyle LayoutStyle() const;
    // Laid out in `box` (canvas pixels); kept while the text, its style and the box stay.
    const TextLayout& Layout(Vector2 box) const;
    // The same, measured by `measurer`.
    const TextLayout& Layout(Vector2 box, TextMeasurer& measurer) const;
    // Laid out in its own rectangle.
    const TextLayout& Layout() const;
    // Width and height of the text set without a width limit, at its font size.
    Vector2 PreferredSize() const;

    // In canvas pixels; a glyph a screen high is already more than a text needs.
    static constexpr FieldRule kFontSize = Between(1, 2000);

    static void DeclareFields(auto& f) {
        f.Add("Text", &Text::_text)
            .Add("FontSize", &Text::FontSize, kFontSize)
            .Add("FontStyle", &Text::FontStyle)
            .Add("Color", &Text::Color)
            .Add("Alignment", &Text::Alignment)
            .Add("VerticalAlignment", &Text::VerticalAlignment)
            .Add("LineSpacing", &Text::LineSpacing)
            .Add("WordWrap", &Text::WordWrap)
            .Add("BestFit", &Text::BestFit)
            .Add("MinFontSize", &Text::MinFontSize, kFontSize)
            .Add("RaycastTarget", &Text::RaycastTarget)
            .Add("Sprites", &Text::_sprites);
    }

protected:
    // Parses the text content gave it.
    void Awake() override;
    // Looks the icons up again: the text may have moved under another canvas.
    void OnEnable() override;

private:
    void ResolveSprites();

    std::string _text;
    SpriteTable* _sprites = nullptr;
    std::vector<TextRun> _runs;
    bool _parsed = false;
    std::uint64_t _runsRevision = 1;

    struct CachedLayout {
        std::uint64_t runsRevision = 0;
        const void* measurer = nullptr;
        TextLayoutStyle style;
        Vector2 box;
        TextLayout layout;
    };
    mutable CachedLayout _cached;
};

// The running engine's measurer on its backend's font device, and on any other.
TextMeasurer& CurrentTextMeasurer();
TextMeasurer& TextMeasurerFor(FontDevice& fonts);

}  // namespace engine
