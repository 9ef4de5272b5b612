/*
 * Checks how tagged text becomes runs, how sprite runs find their sprites and which colour a run
 * ends up with. The parser cases call ParseRichText directly, while the other tests go through a
 * Text component in a TestWorld, where the canvas, the text's own table and enabling decide the
 * result. Plain, Icon and Hex build the expected values, and PrintTo makes a mismatch readable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "ui_test_helpers.h"

namespace engine {

// Read by the test framework when a comparison of runs fails.
void PrintTo(const TextRun& run, std::ostream* os) {
    // A sprite run is told by its index and whether a sprite was found, so its text and colour are
    // left out.
    if (run.kind == TextRun::Kind::Sprite) {
        *os << "sprite " << run.spriteIndex << (run.sprite ? " (found)" : "");
        return;
    }
    *os << '"' << run.text << '"';
    // The colour is optional: a run outside any colour span has none, and the output then shows
    // the text alone.
    if (run.color)
        *os << " in (" << run.color->r << ", " << run.color->g << ", " << run.color->b << ", "
            << run.color->a << ")";
}

}  // namespace engine

namespace engine::testing {
namespace {

// The kind stays at TextRun's default, which therefore has to be the text kind.
TextRun Plain(std::string text, std::optional<Color> color = std::nullopt) {
    TextRun run;
    run.text = std::move(text);
    run.color = color;
    return run;
}

// A null sprite stands for an icon that is parsed but not resolved, which is what ParseRichText
// alone yields.
TextRun Icon(int index, const Sprite* sprite = nullptr) {
    TextRun run;
    run.kind = TextRun::Kind::Sprite;
    run.spriteIndex = index;
    run.sprite = sprite;
    return run;
}

// Maps 0..255 to 0..1, so an alpha of 0x80 becomes 128 / 255, about 0.502; without an alpha the
// colour is opaque.
Color Hex(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

TEST(RichText, TheGamesTagsParseIntoRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Color orange = Hex(0xFF, 0x8E, 0x17);
    const Color grey = Hex(0xA4, 0xA4, 0xA4);
    // A colour tag with no text after it adds no run. An icon carries no colour, yet the span
    // around it goes on to the text that follows. Text on both sides of a stray closing tag stays
    // one run, as "cd" shows.
    const Case cases[] = {
        {"", {}},
        {"Patrol", {Plain("Patrol")}},
        {"<sprite=44> ", {Icon(44), Plain(" ")}},
        {"<sprite=31>", {Icon(31)}},
        {"<sprite=43>", {Icon(43)}},
        {"Earn <sprite=43>5 now", {Plain("Earn "), Icon(43), Plain("5 now")}},
        {"<sprite=1><sprite=2>", {Icon(1), Icon(2)}},
        {"<color=#FF8E17>NEXT LOCATION: <color=#A4A4A4>", {Plain("NEXT LOCATION: ", orange)}},
        {"<color=#FF8E17>NEXT: <color=#A4A4A4>Harbour",
         {Plain("NEXT: ", orange), Plain("Harbour", grey)}},
        {"a<color=#ff8e17>b</color>c", {Plain("a"), Plain("b", orange), Plain("c")}},
        {"<color=#FF8E1780>half</color>", {Plain("half", Hex(0xFF, 0x8E, 0x17, 0x80))}},
        {"<COLOR=#A4A4A4>x</Color><Sprite=7>", {Plain("x", grey), Icon(7)}},
        {"<color=#FF8E17><sprite=5>!", {Icon(5), Plain("!", orange)}},
        {"</color>plain", {Plain("plain")}},
        // Spans do not nest: the first </color> ends the span.
        {"<color=#FF8E17>a<color=#A4A4A4>b</color>c</color>d",
         {Plain("a", orange), Plain("b", grey), Plain("cd")}},
        // Unknown and malformed tags stay as they are.
        {"<b>bold</b>", {Plain("<b>bold</b>")}},
        {"<sprite=>", {Plain("<sprite=>")}},
        {"<sprite=-1>", {Plain("<sprite=-1>")}},
        {"<sprite=4 >", {Plain("<sprite=4 >")}},
        {"<sprite=99999999999>", {Plain("<sprite=99999999999>")}},
        {"<color=#FF8E1>x", {Plain("<color=#FF8E1>x")}},
        {"<color=#GG8E17>x", {Plain("<color=#GG8E17>x")}},
        {"<color=red>x", {Plain("<color=red>x")}},
        {"1 < 2", {Plain("1 < 2")}},
        {"<sprite=3", {Plain("<sprite=3")}},
        {"<color=<sprite=3>>", {Plain("<color="), Icon(3), Plain(">")}},
        {"<<sprite=3>>", {Plain("<"), Icon(3), Plain(">")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(ParseRichText(c.text), ::testing::ElementsAreArray(c.runs));
    }
}

// The text's own table replaces the canvas's as a whole: with ownTable set, 44 gives the badge,
// and 31 stays unresolved although the canvas's table has it.
TEST(RichText, IconsComeFromTheTextsOwnTableElseItsCanvassAndAreLookedUpAgainWhenEnabled) {
    TestWorld world;
    Sprite star, coin, badge;
    SpriteTable canvasTable, ownTable;
    canvasTable.Sprites = {{44, &star}, {31, &coin}};
    ownTable.Sprites = {{44, &badge}};

    Canvas& canvas = MakeCanvas();
    canvas.Sprites = &canvasTable;
    Text& text = GameObject::Create("Label", &canvas.GetGameObject()).AddComponent<Text>();
    text.SetText("<sprite=44> <sprite=31>");
    EXPECT_THAT(text.Runs(), ::testing::ElementsAre(Icon(44, &star), Plain(" "), Icon(31, &coin)));

    text.SetSprites(&ownTable);
    // The capture has to exist before SetText, since the missing sprite is logged during the
    // lookup.
    LogCapture log;
    text.SetText("<sprite=44><sprite=31>");
    EXPECT_THAT(text.Runs(), ::testing::ElementsAre(Icon(44, &badge), Icon(31)));
    EXPECT_THAT(log.Texts(), ::testing::Contains(::testing::HasSubstr("has no sprite 31")));

    // Made outside the canvas, then moved in: the icons resolve once it is enabled there.
    GameObject& loose = GameObject::Create("Loose");
    // Inactive before the Text is added, so the later SetActive(true) is what enables it, by then
    // under the canvas.
    loose.SetActive(false);
    Text& later = loose.AddComponent<Text>();
    later.SetText("<sprite=31>");
    EXPECT_THAT(later.Runs(), ::testing::ElementsAre(Icon(31)));
    loose.SetParent(&canvas.GetGameObject());
    loose.SetActive(true);
    EXPECT_THAT(later.Runs(), ::testing::ElementsAre(Icon(31, &coin)));
}

TEST(RichText, ASpansColourKeepsTheTextsAlpha) {
    TestWorld world;
    Text& text = GameObject::Create("Label").AddComponent<Text>();
    text.Color = Hex(10, 20, 30);
    text.SetText("a<color=#FF8E1780>b");
    text.SetAlpha(0.5f);
    // The lines below index both runs, so a wrong count has to stop the test here.
    ASSERT_EQ(text.Runs().size(), 2u);
    EXPECT_EQ(text.RunColor(text.Runs()[0]), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0.5f));
    const Color span = text.RunColor(text.Runs()[1]);
    EXPECT_FLOAT_EQ(span.r, 1);
    // The span's alpha is multiplied by the text's: 128 / 255 * 0.5 is about 0.251.
    EXPECT_FLOAT_EQ(span.a, 0x80 / 255.0f * 0.5f);
}

}  // namespace
}  // namespace engine::testing
