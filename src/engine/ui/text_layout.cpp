#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Words remembered per size before the list starts afresh: counters show a new number every
// few frames, and those should not pile up.
constexpr std::size_t kWordsPerSize = 4096;

// Inline sprites: as tall as the font size, their bottom this far below the baseline.
constexpr float kSpriteDrop = 0.2f;

struct Item {
    enum class Kind : std::uint8_t { Word, Space, Newline, Sprite };
    Kind kind;
    std::uint32_t run;
    std::uint32_t begin = 0, length = 0;  // Word: bytes of the run's text
    float width = 0;
};

// Words, spaces, line breaks and sprites of `runs`, in order, measured at `pixelSize`.
void SplitIntoItems(TextMeasurer& measurer, const std::vector<TextRun>& runs, int pixelSize,
                    FontStyle fontStyle, std::vector<Item>& items) {
    items.clear();
    const float size = static_cast<float>(pixelSize);
    const float spaceWidth = measurer.Width(" ", pixelSize, fontStyle);
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        if (run.kind == TextRun::Kind::Sprite) {
            if (!run.sprite)
                continue;
            const Vector2 s = run.sprite->Size;
            const float width = s.y > 0 ? size * s.x / s.y : size;
            items.push_back({Item::Kind::Sprite, r, 0, 0, width});
            continue;
        }
        const std::string& t = run.text;
        std::size_t i = 0;
        while (i < t.size()) {
            if (t[i] == ' ') {
                items.push_back(
                    {Item::Kind::Space, r, static_cast<std::uint32_t>(i), 1, spaceWidth});
                ++i;
            } else if (t[i] == '\n') {
                items.push_back({Item::Kind::Newline, r});
                ++i;
            } else {
                std::size_t end = i;
                while (end < t.size() && t[end] != ' ' && t[end] != '\n')
                    ++end;
                const float width =
                    measurer.Width(std::string_view(t).substr(i, end - i), pixelSize, fontStyle);
                items.push_back({Item::Kind::Word, r, static_cast<std::uint32_t>(i),
                                 static_cast<std::uint32_t>(end - i), width});
                i = end;
            }
        }
    }
}

// Puts items into pieces line after line, breaking between words to stay inside the box's
// width, and shifts each line across the box for its alignment as it ends. A piece's y holds
// its line's number until the block is placed.
class LineBreaker {
public:
    LineBreaker(const std::vector<TextRun>& runs, const TextLayoutStyle& style, float boxWidth,
                float size, TextLayout& out)
        : _runs(runs), _style(style), _boxWidth(boxWidth), _size(size), _out(out) {}

    void Lay(const std::vector<Item>& items) {
        for (std::size_t i = 0; i < items.size();) {
            const Item& item = items[i];
            if (item.kind == Item::Kind::Newline) {
                EndLine();
                ++i;
            } else if (item.kind == Item::Kind::Space) {
                if (_pending == 0)
                    _pendingFrom = i;
                _pending += item.width;
                ++i;
            } else {
                i = PlaceGroup(items, i);
            }
        }
        EndLine();
    }

    int Lines() const { return _line; }
    // Whether every line stays inside the box's width.
    bool Fits() const { return _fits; }

private:
    // A group: words and sprites with no space between them, which never break apart. Returns
    // the item after it.
    std::size_t PlaceGroup(const std::vector<Item>& items, std::size_t first) {
        std::size_t end = first;
        float groupWidth = 0;
        while (end < items.size() &&
               (items[end].kind == Item::Kind::Word || items[end].kind == Item::Kind::Sprite)) {
            groupWidth += items[end].width;
            ++end;
        }
        if (_style.wordWrap && _lineHasContent && _x + _pending + groupWidth > _boxWidth + 0.01f) {
            EndLine();
        } else if (_pending > 0) {
            // Leading spaces of a text count; those at a break do not.
            for (std::size_t s = _pendingFrom; s < first; ++s)
                Place(items[s]);
        }
        _pending = 0;
        for (std::size_t g = first; g < end; ++g)
            Place(items[g]);
        _lineHasContent = true;
        return end;
    }

    void Place(const Item& item) {
        if (item.kind == Item::Kind::Sprite)
            PlaceSprite(item);
        else
            PlaceText(item);
        _x += item.width;
    }

    void PlaceSprite(const Item& item) {
        TextPiece piece;
        piece.kind = TextPiece::Kind::Sprite;
        piece.run = item.run;
        piece.sprite = _runs[item.run].sprite;
        piece.x = _x;
        piece.width = item.width;
        piece.height = _size;
        piece.y = static_cast<float>(_line);
        _out.pieces.push_back(std::move(piece));
        _open = -1;
    }

    // A word or a space: joins the piece its run has open on the line, or (a word) opens one.
    void PlaceText(const Item& item) {
        const std::string_view text =
            std::string_view(_runs[item.run].text).substr(item.begin, item.length);
        TextPiece* last = _open >= 0 ? &_out.pieces[static_cast<std::size_t>(_open)] : nullptr;
        if (last && last->run == item.run) {
            last->text.append(text);
            last->width += item.width;
        } else if (item.kind == Item::Kind::Word) {
            _open = static_cast<std::ptrdiff_t>(_out.pieces.size());
            TextPiece piece;
            piece.run = item.run;
            piece.text.assign(text);
            piece.x = _x;
            piece.width = item.width;
            piece.y = static_cast<float>(_line);
            _out.pieces.push_back(std::move(piece));
        } else {
            _open = -1;
        }
    }

    void EndLine() {
        const float width = _lineHasContent ? _x : 0;
        _out.width = std::max(_out.width, width);
        float shift = 0;
        if (_style.alignment == TextAlignment::Center)
            shift = (_boxWidth - width) * 0.5f;
        else if (_style.alignment == TextAlignment::Right)
            shift = _boxWidth - width;
        for (std::size_t p = _lineStart; p < _out.pieces.size(); ++p)
            _out.pieces[p].x += shift;
        if (width > _boxWidth + 0.5f)
            _fits = false;
        ++_line;
        _lineStart = _out.pieces.size();
        _x = 0;
        _pending = 0;
        _lineHasContent = false;
        _open = -1;
    }

    const std::vector<TextRun>& _runs;
    const TextLayoutStyle& _style;
    float _boxWidth;
    float _size;
    TextLayout& _out;

    bool _fits = true;
    float _x = 0;        // end of what the line holds, spaces placed included
    float _pending = 0;  // spaces after the line's last word, not placed yet
    std::size_t _pendingFrom = 0;
    std::size_t _lineStart = 0;  // first piece of the current line
    bool _lineHasContent = false;
    int _line = 0;
    // The text piece that ends where the line does, which the next characters of its run join.
    std::ptrdiff_t _open = -1;
};

// Sizes the laid-out block and moves its lines from their numbers to their places in a box
// `boxHeight` tall.
void PlaceBlock(const TextLayoutStyle& style, float boxHeight, const FontMetrics& m, float size,
                TextLayout& out) {
    const float lineHeight = m.lineSkip * style.lineSpacing;
    out.height = static_cast<float>(out.lines - 1) * lineHeight + m.ascent + m.descent;
    float top = 0;
    if (style.verticalAlignment == VerticalAlignment::Middle)
        top = (boxHeight - out.height) * 0.5f;
    else if (style.verticalAlignment == VerticalAlignment::Bottom)
        top = boxHeight - out.height;
    for (TextPiece& piece : out.pieces) {
        const float baseline = top + m.ascent + piece.y * lineHeight;
        if (piece.kind == TextPiece::Kind::Sprite) {
            piece.y = baseline + kSpriteDrop * size - size;
        } else {
            piece.y = baseline - m.ascent;
            piece.height = m.ascent + m.descent;
        }
    }
}

}  // namespace

int TextMeasurer::PixelSize(float fontSize) {
    if (!(fontSize >= 1))
        return 1;
    return static_cast<int>(std::lround(std::min(fontSize, 2048.0f)));
}

TextMeasurer::Sized& TextMeasurer::At(int pixelSize, FontStyle style) {
    const std::uint32_t key =
        static_cast<std::uint32_t>(pixelSize) * 2 + (style == FontStyle::Bold ? 1 : 0);
    auto it = _sizes.find(key);
    if (it == _sizes.end()) {
        auto sized = std::make_unique<Sized>();
        sized->metrics = _fonts->Metrics(pixelSize, style);
        it = _sizes.emplace(key, std::move(sized)).first;
    }
    return *it->second;
}

FontMetrics TextMeasurer::Metrics(int pixelSize, FontStyle style) {
    return At(pixelSize, style).metrics;
}

float TextMeasurer::Width(std::string_view word, int pixelSize, FontStyle style) {
    Sized& sized = At(pixelSize, style);
    if (auto it = sized.widths.find(word); it != sized.widths.end())
        return it->second;
    if (sized.widths.size() >= kWordsPerSize)
        sized.widths.clear();
    const float width = _fonts->MeasureWidth(word, pixelSize, style);
    sized.widths.emplace(std::string(word), width);
    return width;
}

bool TextMeasurer::LayoutAt(const std::vector<TextRun>& runs, const TextLayoutStyle& style,
                            Vector2 box, int pixelSize, TextLayout& out) {
    out.pixelSize = pixelSize;
    out.width = out.height = 0;
    out.lines = 0;
    out.pieces.clear();
    thread_local std::vector<Item> items;
    SplitIntoItems(*this, runs, pixelSize, style.fontStyle, items);
    if (items.empty())
        return true;
    const float size = static_cast<float>(pixelSize);
    LineBreaker lines(runs, style, box.x, size, out);
    lines.Lay(items);
    out.lines = lines.Lines();
    PlaceBlock(style, box.y, Metrics(pixelSize, style.fontStyle), size, out);
    return lines.Fits() && out.height <= box.y + 0.5f;
}

TextLayout TextMeasurer::Layout(const std::vector<TextRun>& runs, const TextLayoutStyle& style,
                                Vector2 box) {
    TextLayout out;
    const int wanted = PixelSize(style.fontSize);
    if (LayoutAt(runs, style, box, wanted, out) || !style.bestFit)
        return out;
    // The largest size that fits, by halving the range between the smallest and the one asked.
    const int smallest = std::min(PixelSize(style.minFontSize), wanted);
    int low = smallest, high = wanted - 1;
    int best = smallest;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (LayoutAt(runs, style, box, mid, out)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    LayoutAt(runs, style, box, best, out);
    return out;
}

}  // namespace engine
