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
    const FontStyle fontStyle = style.fontStyle;
    const FontMetrics m = Metrics(pixelSize, fontStyle);
    const float size = static_cast<float>(pixelSize);
    const float lineHeight = m.lineSkip * style.lineSpacing;
    const float spaceWidth = Width(" ", pixelSize, fontStyle);

    // Words, spaces, line breaks and sprites, in order.
    thread_local std::vector<Item> items;
    items.clear();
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
                    Width(std::string_view(t).substr(i, end - i), pixelSize, fontStyle);
                items.push_back({Item::Kind::Word, r, static_cast<std::uint32_t>(i),
                                 static_cast<std::uint32_t>(end - i), width});
                i = end;
            }
        }
    }
    if (items.empty())
        return true;

    bool fits = true;
    float x = 0;        // end of what the line holds, spaces placed included
    float pending = 0;  // spaces after the line's last word, not placed yet
    std::size_t pendingFrom = 0;
    std::size_t lineStart = 0;  // first piece of the current line
    bool lineHasContent = false;
    int line = 0;
    // The text piece that ends where the line does, which the next characters of its run join.
    std::ptrdiff_t open = -1;

    auto place = [&](const Item& item) {
        if (item.kind == Item::Kind::Sprite) {
            TextPiece piece;
            piece.kind = TextPiece::Kind::Sprite;
            piece.run = item.run;
            piece.sprite = runs[item.run].sprite;
            piece.x = x;
            piece.width = item.width;
            piece.height = size;
            piece.y = static_cast<float>(line);  // the line, until the block is placed
            out.pieces.push_back(std::move(piece));
            open = -1;
        } else {
            const std::string_view text =
                std::string_view(runs[item.run].text).substr(item.begin, item.length);
            TextPiece* last = open >= 0 ? &out.pieces[static_cast<std::size_t>(open)] : nullptr;
            if (last && last->run == item.run) {
                last->text.append(text);
                last->width += item.width;
            } else if (item.kind == Item::Kind::Word) {
                open = static_cast<std::ptrdiff_t>(out.pieces.size());
                TextPiece piece;
                piece.run = item.run;
                piece.text.assign(text);
                piece.x = x;
                piece.width = item.width;
                piece.y = static_cast<float>(line);
                out.pieces.push_back(std::move(piece));
            } else {
                open = -1;
            }
        }
        x += item.width;
    };
    auto endLine = [&] {
        const float width = lineHasContent ? x : 0;
        out.width = std::max(out.width, width);
        float shift = 0;
        if (style.alignment == TextAlignment::Center)
            shift = (box.x - width) * 0.5f;
        else if (style.alignment == TextAlignment::Right)
            shift = box.x - width;
        for (std::size_t p = lineStart; p < out.pieces.size(); ++p)
            out.pieces[p].x += shift;
        if (width > box.x + 0.5f)
            fits = false;
        ++line;
        lineStart = out.pieces.size();
        x = 0;
        pending = 0;
        lineHasContent = false;
        open = -1;
    };

    for (std::size_t i = 0; i < items.size();) {
        const Item& item = items[i];
        if (item.kind == Item::Kind::Newline) {
            endLine();
            ++i;
            continue;
        }
        if (item.kind == Item::Kind::Space) {
            if (pending == 0)
                pendingFrom = i;
            pending += item.width;
            ++i;
            continue;
        }
        // A group: words and sprites with no space between them, which never break apart.
        std::size_t end = i;
        float groupWidth = 0;
        while (end < items.size() &&
               (items[end].kind == Item::Kind::Word || items[end].kind == Item::Kind::Sprite)) {
            groupWidth += items[end].width;
            ++end;
        }
        if (style.wordWrap && lineHasContent && x + pending + groupWidth > box.x + 0.01f) {
            endLine();
        } else if (pending > 0) {
            // Leading spaces of a text count; those at a break do not.
            for (std::size_t s = pendingFrom; s < i; ++s)
                place(items[s]);
        }
        pending = 0;
        for (std::size_t g = i; g < end; ++g)
            place(items[g]);
        lineHasContent = true;
        i = end;
    }
    endLine();

    out.lines = line;
    out.height = static_cast<float>(line - 1) * lineHeight + m.ascent + m.descent;
    float top = 0;
    if (style.verticalAlignment == VerticalAlignment::Middle)
        top = (box.y - out.height) * 0.5f;
    else if (style.verticalAlignment == VerticalAlignment::Bottom)
        top = box.y - out.height;
    for (TextPiece& piece : out.pieces) {
        const float baseline = top + m.ascent + piece.y * lineHeight;
        if (piece.kind == TextPiece::Kind::Sprite) {
            piece.y = baseline + kSpriteDrop * size - size;
        } else {
            piece.y = baseline - m.ascent;
            piece.height = m.ascent + m.descent;
        }
    }
    return fits && out.height <= box.y + 0.5f;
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
