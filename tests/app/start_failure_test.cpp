#include "app/start_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/raster/raster_fonts.h"

namespace app {
namespace {

struct Line {
    std::string text;
    float left, right, top, bottom;
};

// The lines of text of a panel, each a quad, with the box it is drawn in. Alike lines share
// a command.
std::vector<Line> LinesOf(const engine::DrawList& list) {
    std::vector<Line> lines;
    for (const engine::DrawCommand& c : list.commands) {
        if (c.texture.kind != engine::TextureKind::Text)
            continue;
        for (std::uint32_t q = 0; q < c.vertexCount; q += 6) {
            const engine::DrawVertex* v = &list.vertices[c.firstVertex + q];
            lines.push_back({std::string(list.Name(c.texture)), v[0].x, v[1].x, v[0].y, v[2].y});
        }
    }
    return lines;
}

// The card: the first plain quad.
Line CardOf(const engine::DrawList& list) {
    const engine::DrawCommand& c = list.commands.front();
    EXPECT_EQ(c.texture.kind, engine::TextureKind::None);
    const engine::DrawVertex* v = &list.vertices[c.firstVertex];
    return {"", v[0].x, v[1].x, v[0].y, v[2].y};
}

// The message is all there, word for word, every line inside the card, however long its words:
// a path longer than a line is cut between characters, and a message longer than the screen
// ends its last line in "...".
TEST(StartFailurePanel, TheMessageWrapsInsideTheCard) {
    engine::RasterFonts fonts;
    const std::string path = "Resources/" + std::string(120, 'x') + ".json";
    const struct {
        const char* what;
        std::string message;
        std::size_t lines;  // of the message, at least
    } cases[] = {
        {"short", "loading scene 'Level1' failed: there is no scene file Scenes/Level1.json", 2},
        {"a word longer than a line", path + ": unknown class 'Levle'", 3},
        {"two paragraphs", "first\nsecond", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::DrawList list = StartFailurePanel(c.message, fonts, 1080, 1920);
        const Line card = CardOf(list);
        const std::vector<Line> lines = LinesOf(list);
        ASSERT_GE(lines.size(), c.lines + 2) << "title, message, how to quit";
        EXPECT_EQ(lines.front().text, "Siren City cannot start");
        EXPECT_EQ(lines.back().text, "Close the window to quit.");
        std::string joined;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            const Line& l = lines[i];
            EXPECT_GT(l.left, card.left) << l.text;
            EXPECT_LT(l.right, card.right) << l.text;
            EXPECT_GT(l.top, lines[i - 1].top) << "lines go down the card";
            joined += l.text;
        }
        EXPECT_GT(lines.front().top, card.top);
        EXPECT_LT(lines.back().bottom, card.bottom);
        std::string unbroken = c.message;
        std::erase(unbroken, ' ');
        std::erase(unbroken, '\n');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, unbroken) << "nothing lost or added";
    }

    std::string endless;
    for (int i = 0; i < 400; ++i)
        endless += "fault" + std::to_string(i) + " ";
    const engine::DrawList list = StartFailurePanel(endless, fonts, 1080, 1920);
    const std::vector<Line> lines = LinesOf(list);
    EXPECT_LT(lines.back().bottom, CardOf(list).bottom);
    EXPECT_LT(CardOf(list).bottom, 1920);
    EXPECT_TRUE(lines[lines.size() - 2].text.ends_with("...")) << lines[lines.size() - 2].text;
}

}  // namespace
}  // namespace app
