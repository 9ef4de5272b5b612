/*
 * Turns text with inline tags into runs, each a stretch of one colour or a sprite, and lays them
 * out through a measurer shared per font device. SetText and Awake parse without a sprite table;
 * ResolveSprites then fills in the sprites from the text's own table or its canvas's. A revision
 * counter goes up when the runs change, which is how the cached layout learns that it is stale.
 * The text's own colour and alpha are worked out on request and are not part of the layout's key.
 */
#include "engine/ui/text.h"

#include <cctype>
#include <memory>
#include <charconv>

#include "engine/backend/backend.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite.h"

namespace engine {
namespace {

struct Tag {
    enum class Kind { None, Sprite, Color, EndColor };
    Kind kind = Kind::None;
    int spriteIndex = -1;
    Color color;
};

// `prefix` must be lower case, as only `text` is lowered. The cast is needed because std::tolower
// is undefined for negative char values, which UTF-8 bytes can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// `body` is what lies between < and >.
Tag ReadTag(std::string_view body) {
    Tag tag;
    if (StartsWithNoCase(body, "sprite=")) {
        const std::string_view digits = body.substr(7);
        int index = 0;
        // Comparing `end` turns away trailing characters: 44 is read whole, while 44x stops at the
        // x and is no tag.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // from_chars takes a leading minus; an index is plain digits.
        if (!digits.empty() && digits[0] != '-' && error == std::errc() &&
            end == digits.data() + digits.size()) {
            tag.kind = Tag::Kind::Sprite;
            tag.spriteIndex = index;
        }
    } else if (StartsWithNoCase(body, "color=#")) {
        if (const auto color = Color::FromHexDigits(body.substr(7))) {
            tag.kind = Tag::Kind::Color;
            tag.color = *color;
        }
    } else if (body.size() == 6 && StartsWithNoCase(body, "/color")) {
        tag.kind = Tag::Kind::EndColor;
    }
    return tag;
}

// The engine's measurers, one per font device asked for.
class EngineTextMeasurers {
public:
    explicit EngineTextMeasurers(Engine&) {}
    TextMeasurer& For(FontDevice& fonts) {
        for (auto& m : _measurers) {
            if (&m->Fonts() == &fonts)
                return *m;
        }
        // Each measurer has its own heap allocation, so references handed out stay valid when the
        // vector grows.
        return *_measurers.emplace_back(std::make_unique<TextMeasurer>(fonts));
    }

private:
    std::vector<std::unique_ptr<TextMeasurer>> _measurers;
};

}  // namespace

TextMeasurer& TextMeasurerFor(FontDevice& fonts) {
    return Engine::Current().System<EngineTextMeasurers>().For(fonts);
}

TextMeasurer& CurrentTextMeasurer() {
    return TextMeasurerFor(CurrentBackend().GetFonts());
}

std::vector<TextRun> ParseRichText(std::string_view text, const SpriteTable* sprites) {
    std::vector<TextRun> runs;
    std::string pending;
    std::optional<Color> color;
    // Must run before `color` changes, so that the pending text gets the colour it was read under.
    auto flush = [&] {
        if (pending.empty())
            return;
        TextRun run;
        run.text = std::move(pending);
        run.color = color;
        runs.push_back(std::move(run));
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            // A second < before the > means the first was plain text: in `1 < 2 <sprite=3>` the
            // first stays and the second opens the tag.
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                const Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
                if (tag.kind == Tag::Kind::Sprite) {
                    flush();
                    TextRun run;
                    run.kind = TextRun::Kind::Sprite;
                    run.spriteIndex = tag.spriteIndex;
                    run.sprite = sprites ? sprites->Find(tag.spriteIndex) : nullptr;
                    runs.push_back(std::move(run));
                    i = close + 1;
                    continue;
                }
                if (tag.kind != Tag::Kind::None) {
                    // Stays empty for an end tag: colours do not nest, so one end tag returns to
                    // the text's own colour however many were opened.
                    std::optional<Color> next;
                    if (tag.kind == Tag::Kind::Color)
                        next = tag.color;
                    // A tag that changes nothing does not split the run.
                    if (next != color) {
                        flush();
                        color = next;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // Not a tag we know: the < stays, and reading goes on just after it.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

// The early return also asks for `_parsed`, because before the first parse the runs need not match
// the text even when the strings are equal.
void Text::SetText(std::string text) {
    // Counters set the same text every frame.
    if (_parsed && text == _text)
        return;
    _text = std::move(text);
    _runs = ParseRichText(_text);
    _parsed = true;
    ++_runsRevision;
    ResolveSprites();
}

TextLayoutStyle Text::LayoutStyle() const {
    TextLayoutStyle style;
    style.fontSize = FontSize;
    style.fontStyle = FontStyle;
    style.alignment = Alignment;
    style.verticalAlignment = VerticalAlignment;
    style.lineSpacing = LineSpacing;
    style.wordWrap = WordWrap;
    style.bestFit = BestFit;
    style.minFontSize = MinFontSize;
    return style;
}

const TextLayout& Text::Layout(Vector2 box) const {
    return Layout(box, CurrentTextMeasurer());
}

const TextLayout& Text::Layout(Vector2 box, TextMeasurer& measurer) const {
    const TextLayoutStyle style = LayoutStyle();
    // Only one layout is kept, and the returned reference is to it: a later call with another box,
    // style or measurer overwrites it, and alternating between two boxes lays out every time.
    CachedLayout& c = _cached;
    if (c.runsRevision != _runsRevision || c.measurer != &measurer || !(c.style == style) ||
        c.box != box) {
        c.layout = measurer.Layout(_runs, style, box);
        c.runsRevision = _runsRevision;
        c.measurer = &measurer;
        c.style = style;
        c.box = box;
    }
    return c.layout;
}

const TextLayout& Text::Layout() const {
    return Layout(GetRectTransform().Rect().Size());
}

// Measures at FontSize with wrapping and best fit off, in a box too large to limit anything. It
// bypasses the cache, so asking does not displace the layout in use.
Vector2 Text::PreferredSize() const {
    TextLayoutStyle style = LayoutStyle();
    style.wordWrap = false;
    style.bestFit = false;
    const TextLayout layout =
        CurrentTextMeasurer().Layout(_runs, style, {1e30f, 1e30f});
    return {layout.width, layout.height};
}

void Text::SetSprites(SpriteTable* sprites) {
    _sprites = sprites;
    ResolveSprites();
}

const SpriteTable* Text::ResolvedSprites() const {
    if (_sprites)
        return _sprites;
    const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    return canvas ? canvas->Sprites : nullptr;
}

void Text::ResolveSprites() {
    // Raised even if no sprite changes, because the layout cache compares this counter and not the
    // runs.
    ++_runsRevision;
    const SpriteTable* table = nullptr;
    // The table is looked up at the first sprite run, so texts without icons skip the search for a
    // canvas.
    bool looked = false;
    for (TextRun& run : _runs) {
        if (run.kind != TextRun::Kind::Sprite)
            continue;
        if (!looked) {
            table = ResolvedSprites();
            looked = true;
        }
        run.sprite = table ? table->Find(run.spriteIndex) : nullptr;
        if (table && !run.sprite) {
            Log::Warning("text on '{}': sprite table '{}' has no sprite {}", Name(),
                         table->Path().empty() ? "(made in code)" : table->Path(), run.spriteIndex);
        }
    }
}

Color Text::RunColor(const TextRun& run) const {
    engine::Color c = run.color.value_or(Color);
    // An untagged run takes Color with its alpha already in it; a tagged one needs it multiplied
    // in, so that SetAlpha fades both. A tag alpha of 0.5 under a Color.a of 0.5 gives 0.25.
    if (run.color)
        c.a *= Color.a;
    return c;
}

void Text::SetAlpha(float alpha) {
    Color.a = Clamp01(alpha);
}

float Text::EffectiveAlpha() const {
    return Color.a * CanvasGroup::EffectiveAlpha(GetGameObject());
}

void Text::Awake() {
    UiElement::Awake();
    _runs = ParseRichText(_text);
    _parsed = true;
    ++_runsRevision;
    // Enabled: OnEnable comes next and looks the icons up.
    if (!Enabled())
        ResolveSprites();
}

// Looks the icons up again on each enable, so a text put under another canvas while disabled gets
// that canvas's table.
void Text::OnEnable() {
    UiElement::OnEnable();
    ResolveSprites();
}

}  // namespace engine
