#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/raster/raster_fonts.h"
#include "engine/draw/fake_fonts.h"
#include "engine/test_world.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace engine::testing {
namespace {

// With the fake font at size 10 every byte is 5 wide, a line 10 tall (8 up, 2 down) and
// lines 12.5 apart.
struct Line {
    std::string text;
    float x, y;
};

std::vector<Line> Lines(const TextLayout& layout) {
    std::vector<Line> lines;
    for (const TextPiece& p : layout.pieces)
        lines.push_back({p.text, p.x, p.y});
    return lines;
}

bool operator==(const Line& a, const Line& b) {
    return a.text == b.text && a.x == b.x && a.y == b.y;
}

void PrintTo(const Line& l, std::ostream* os) {
    *os << "'" << l.text << "' at " << l.x << ", " << l.y;
}

class TextLayoutTest : public ::testing::Test {
protected:
    TextLayout Layout(std::string_view text, TextLayoutStyle style, Vector2 box) {
        runs = ParseRichText(text);
        return measurer.Layout(runs, style, box);
    }
    static TextLayoutStyle Size10() {
        TextLayoutStyle style;
        style.fontSize = 10;
        return style;
    }

    FakeFonts fonts;
    TextMeasurer measurer{fonts};
    std::vector<TextRun> runs;
};

TEST_F(TextLayoutTest, WrapsBetweenWordsAndAlignsEachLine) {
    struct Case {
        TextAlignment alignment;
        float wrap;  // box width
        std::vector<Line> lines;
    };
    const Case cases[] = {
        // 60 wide holds "one two" (35) but not "one two three" (65).
        {TextAlignment::Left, 60, {{"one two", 0, 0}, {"three", 0, 12.5f}}},
        {TextAlignment::Right, 60, {{"one two", 25, 0}, {"three", 35, 12.5f}}},
        {TextAlignment::Center, 60, {{"one two", 12.5f, 0}, {"three", 17.5f, 12.5f}}},
        // A word wider than the box keeps a line of its own and sticks out.
        {TextAlignment::Left, 12, {{"one", 0, 0}, {"two", 0, 12.5f}, {"three", 0, 25}}},
        {TextAlignment::Left, 500, {{"one two three", 0, 0}}},
    };
    for (const Case& c : cases) {
        TextLayoutStyle style = Size10();
        style.alignment = c.alignment;
        const TextLayout layout = Layout("one two three", style, {c.wrap, 100});
        EXPECT_EQ(Lines(layout), c.lines) << "box " << c.wrap;
    }
    // Without wrapping only line breaks break.
    TextLayoutStyle style = Size10();
    style.wordWrap = false;
    const TextLayout layout = Layout("one two\nthree", style, {12, 100});
    EXPECT_EQ(Lines(layout), (std::vector<Line>{{"one two", 0, 0}, {"three", 0, 12.5f}}));
    EXPECT_EQ(layout.width, 35);
    EXPECT_EQ(layout.height, 22.5f);
}

TEST_F(TextLayoutTest, VerticalAlignmentAndLineSpacingPlaceTheBlock) {
    struct Case {
        VerticalAlignment vertical;
        float spacing;
        float firstTop, secondTop;
    };
    // Two lines: 12.5 x spacing apart, the block 10 + that tall, in a box 100 tall.
    const Case cases[] = {
        {VerticalAlignment::Top, 1, 0, 12.5f},     {VerticalAlignment::Middle, 1, 38.75f, 51.25f},
        {VerticalAlignment::Bottom, 1, 77.5f, 90}, {VerticalAlignment::Top, 2, 0, 25},
        {VerticalAlignment::Bottom, 2, 65, 90},
    };
    for (const Case& c : cases) {
        TextLayoutStyle style = Size10();
        style.verticalAlignment = c.vertical;
        style.lineSpacing = c.spacing;
        const TextLayout layout = Layout("a\nb", style, {100, 100});
        ASSERT_EQ(layout.pieces.size(), 2u);
        EXPECT_EQ(layout.pieces[0].y, c.firstTop);
        EXPECT_EQ(layout.pieces[1].y, c.secondTop);
    }
}

TEST_F(TextLayoutTest, BestFitShrinksToTheLargestSizeThatFits) {
    TextLayoutStyle style;
    style.fontSize = 40;
    style.bestFit = true;
    style.minFontSize = 8;
    // In 150 x 100: the longer word (10 bytes) fits the width up to size 30; two lines,
    // 2.25 sizes tall, fit the height up to 44. So 30, on two lines.
    TextLayout layout = Layout("aaaaaaaaa bbbbbbbbbb", style, {150, 100});
    EXPECT_EQ(layout.pixelSize, 30);
    EXPECT_EQ(layout.lines, 2);
    // Nothing fits: the smallest size.
    layout = Layout("aaaaaaaaa bbbbbbbbbb", style, {10, 5});
    EXPECT_EQ(layout.pixelSize, 8);
    // What fits keeps its size.
    style.fontSize = 10;
    EXPECT_EQ(Layout("ab", style, {150, 100}).pixelSize, 10);
}

TEST_F(TextLayoutTest, InlineSpritesStandInTheLineAndKeepTheirWordsTogether) {
    Sprite coin;
    coin.Size = {30, 10};
    SpriteTable table;
    table.Sprites.push_back({44, &coin});
    runs = ParseRichText("ab <sprite=44>12.3K", &table);
    TextLayoutStyle style = Size10();
    // The sprite (30 wide at size 10) and "12.3K" (25) go down as one word.
    TextLayout layout = measurer.Layout(runs, style, {60, 100});
    ASSERT_EQ(layout.pieces.size(), 3u);
    EXPECT_EQ(layout.pieces[0].text, "ab");
    const TextPiece& sprite = layout.pieces[1];
    EXPECT_EQ(sprite.kind, TextPiece::Kind::Sprite);
    EXPECT_EQ(sprite.x, 0);
    EXPECT_EQ(sprite.width, 30);
    EXPECT_EQ(sprite.height, 10);
    // Baseline 8 below the line's top (12.5 on the second line); the sprite 2 below it.
    EXPECT_EQ(sprite.y + sprite.height, 12.5f + 8 + 2);
    EXPECT_EQ(layout.pieces[2].x, 30);
    EXPECT_EQ(layout.pieces[2].y, 12.5f);
}

TEST_F(TextLayoutTest, WordsAreMeasuredOncePerSize) {
    const std::string text = "the same few words the same few words";
    Layout(text, Size10(), {80, 100});
    const int first = fonts.measured;
    EXPECT_EQ(first, 5);  // four words and the space
    Layout(text, Size10(), {40, 100});
    EXPECT_EQ(fonts.measured, first);
}

// A text keeps its layout only while nothing that shapes it changes.
TEST(TextComponentLayout, FollowsItsTextStyleAndBox) {
    TestWorld world;
    FakeFonts fonts;
    TextMeasurer& measurer = TextMeasurerFor(fonts);
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    text.FontSize = 10;
    text.SetText("one two three");
    EXPECT_EQ(text.Layout({500, 100}, measurer).lines, 1);
    EXPECT_EQ(text.Layout({30, 100}, measurer).lines, 3);
    text.SetText("one");
    EXPECT_EQ(text.Layout({40, 100}, measurer).pieces.at(0).text, "one");
    text.FontSize = 20;
    EXPECT_EQ(text.Layout({40, 100}, measurer).pixelSize, 20);
    text.WordWrap = false;
    text.SetText("one two");
    EXPECT_EQ(text.Layout({40, 100}, measurer).lines, 1);
}

// Both backends measure with the same font files; the layout's widths are the font's.
TEST(RasterFontsTest, MeasuresWithTheShippedFontBoldWider) {
    RasterFonts fonts;
    const float regular = fonts.MeasureWidth("Siren City", 36, FontStyle::Regular);
    const float bold = fonts.MeasureWidth("Siren City", 36, FontStyle::Bold);
    EXPECT_GT(regular, 100);
    EXPECT_GT(bold, regular);
    EXPECT_EQ(fonts.MeasureWidth("", 36, FontStyle::Regular), 0);
    const FontMetrics m = fonts.Metrics(36, FontStyle::Regular);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_GE(m.lineSkip, m.ascent + m.descent - 1);
    const TextBitmap bitmap = fonts.Rasterise("Hi", 36, FontStyle::Regular);
    EXPECT_NEAR(bitmap.width, fonts.MeasureWidth("Hi", 36, FontStyle::Regular), 2);
    EXPECT_EQ(bitmap.rgba.size(), static_cast<std::size_t>(bitmap.width * bitmap.height * 4));
}

}  // namespace
}  // namespace engine::testing
