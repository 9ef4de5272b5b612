/*
 * Turns a failed start into a log line, a panel and an exit code. StopIfLoadFails watches a scene
 * load and stops the engine with an error; ReportStartFailure takes a message, has
 * StartFailurePanel lay it out with Wrap and Rectangle, and presents the list until the window
 * closes. The panel is made from just the message, a font device and a size, so it needs no scene.
 */
#include "app/start_failure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace app {
namespace {

constexpr int kTitleSize = 60;
constexpr int kTextSize = 36;
constexpr int kFooterSize = 32;
constexpr float kMargin = 60;   // screen edge to card
constexpr float kPadding = 56;  // card edge to text

struct Rgba {
    std::uint8_t r, g, b, a = 255;
};
constexpr Rgba kCard{0xf7, 0xf3, 0xea};
constexpr Rgba kTitle{0xa8, 0x1e, 0x1e};
constexpr Rgba kText{0x1c, 0x1c, 0x1c};
constexpr Rgba kFooter{0x5a, 0x5a, 0x5a};

// Adds two triangles, tl-tr-br and tl-br-bl, as six vertices. A text quad passes its string as the
// name; an empty name takes the Append overload without one.
void Rectangle(engine::DrawList& list, engine::TextureKey key, std::string_view name, float x,
               float y, float w, float h, Rgba c) {
    engine::DrawVertex* v =
        name.empty() ? list.Append(key, nullptr, 6) : list.Append(key, name, nullptr, 6);
    const engine::DrawVertex tl{x, y, c.r, c.g, c.b, c.a, 0, 0};
    const engine::DrawVertex tr{x + w, y, c.r, c.g, c.b, c.a, 1, 0};
    const engine::DrawVertex br{x + w, y + h, c.r, c.g, c.b, c.a, 1, 1};
    const engine::DrawVertex bl{x, y + h, c.r, c.g, c.b, c.a, 0, 1};
    v[0] = tl, v[1] = tr, v[2] = br, v[3] = tl, v[4] = br, v[5] = bl;
}

// The length of the UTF-8 sequence starting with `lead`.
std::size_t SequenceLength(unsigned char lead) {
    // Tested from the largest threshold down, as 0xF0 would also pass the test for 0xC0. A stray
    // continuation byte such as 0x80 counts as one, so the result is never zero.
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// `text` in lines no wider than `width`: between words where it can, a word wider than a line
// cut between characters. A line break in the text starts a new line.
std::vector<std::string> Wrap(std::string_view text, engine::FontDevice& fonts, int size,
                              float width) {
    const auto wide = [&](std::string_view s) {
        return fonts.MeasureWidth(s, size, engine::FontStyle::Regular) > width;
    };
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= gives an empty text one empty line, and a text ending in a line break a last empty
    // one. The result thus holds at least one line, which StartFailurePanel relies on.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            std::string_view word = paragraph.substr(at, space - at);
            at = space + 1;
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!wide(candidate)) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
            // Too long even alone: as many characters as fit, then the rest.
            while (wide(word)) {
                std::size_t cut = 0;
                while (cut < word.size()) {
                    const std::size_t next =
                        cut + SequenceLength(static_cast<unsigned char>(word[cut]));
                    // The first character is taken whatever its width, so one wider than the line
                    // still gets a line of its own.
                    if (cut > 0 && wide(word.substr(0, next)))
                        break;
                    cut = next;
                }
                lines.emplace_back(word.substr(0, cut));
                // A sequence cut short at the end of the word can carry cut past it, and
                // remove_prefix must not exceed the size.
                word.remove_prefix(std::min(cut, word.size()));
            }
            line = std::string(word);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

engine::DrawList StartFailurePanel(std::string_view message, engine::FontDevice& fonts, int width,
                                   int height) {
    engine::DrawList list;
    list.width = width;
    list.height = height;
    list.clearR = 0x1d, list.clearG = 0x27, list.clearB = 0x33;

    const float cardWidth = static_cast<float>(width) - 2 * kMargin;
    const float textWidth = cardWidth - 2 * kPadding;
    const auto lineHeight = [&](int size) {
        const engine::FontMetrics m = fonts.Metrics(size, engine::FontStyle::Regular);
        return m.ascent + m.descent;
    };
    const auto skip = [&](int size) {
        return fonts.Metrics(size, engine::FontStyle::Regular).lineSkip;
    };

    std::vector<std::string> lines = Wrap(message, fonts, kTextSize, textWidth);
    // Everything but the message: title and footer, the gaps after title and message, and the
    // padding at top and bottom.
    const float fixed = lineHeight(kTitleSize) + skip(kTitleSize) * 0.6f + skip(kTextSize) * 0.8f +
                        lineHeight(kFooterSize) + 2 * kPadding;
    const float most = static_cast<float>(height) - 2 * kMargin - fixed;
    // At least one line, even when most is negative: that keeps lines.back() valid and the
    // conversion to unsigned defined. With 400 pixels and a skip of 45, 8.9 becomes 8.
    const auto room = static_cast<std::size_t>(std::max(1.0f, std::floor(most / skip(kTextSize))));
    if (lines.size() > room) {
        lines.resize(room);
        lines.back() += "...";
    }
    // The last line takes its height, not a skip: three lines at skip 45 and height 42 need 132.
    const float body =
        static_cast<float>(lines.size() - 1) * skip(kTextSize) + lineHeight(kTextSize);
    const float cardHeight = fixed + body;
    // Centred, but not above the margin: at a height of 1080, a card of 600 starts at 240 and one
    // of 1000 at 60 rather than 40.
    const float cardTop = std::max(kMargin, (static_cast<float>(height) - cardHeight) / 2);
    Rectangle(list, {}, {}, kMargin, cardTop, cardWidth, cardHeight, kCard);

    const float left = kMargin + kPadding;
    float y = cardTop + kPadding;
    // Draws at the current y without moving it; the caller advances, so an empty line still leaves
    // its gap.
    const auto text = [&](std::string_view line, int size, engine::FontStyle style, Rgba colour) {
        if (line.empty())
            return;
        engine::TextureKey key;
        key.kind = engine::TextureKind::Text;
        key.pixelSize = size;
        key.style = style;
        Rectangle(list, key, line, left, y, fonts.MeasureWidth(line, size, style), lineHeight(size),
                  colour);
    };
    text("Siren City cannot start", kTitleSize, engine::FontStyle::Bold, kTitle);
    y += lineHeight(kTitleSize) + skip(kTitleSize) * 0.6f;
    for (const std::string& line : lines) {
        text(line, kTextSize, engine::FontStyle::Regular, kText);
        y += skip(kTextSize);
    }
    // The loop added a skip after the last line too; it is swapped for the line height, to match
    // body, before the gap to the footer.
    y += lineHeight(kTextSize) - skip(kTextSize) + skip(kTextSize) * 0.8f;
    text("Close the window to quit.", kFooterSize, engine::FontStyle::Regular, kFooter);
    return list;
}

void StopIfLoadFails(engine::Engine& engine, std::shared_ptr<const engine::SceneLoad> load) {
    // The hook shares ownership of the load, so the load lasts as long as the hook does. told
    // lives in the lambda, hence mutable, and makes the stop happen once.
    engine.AddStageHook(engine::FrameStage::Render, [&engine, load, told = false]() mutable {
        if (told || !load->IsDone() || load->Error().empty())
            return;
        told = true;
        engine.StopWithError("loading scene '" + load->SceneName() + "' failed: " + load->Error());
    });
}

int ReportStartFailure(engine::Backend& backend, const std::string& message,
                       const std::optional<std::filesystem::path>& screenshot) {
    engine::Log::Error("Siren City cannot start: {}", message);
    engine::Display& display = backend.GetDisplay();
    const engine::DrawList panel =
        StartFailurePanel(message, backend.GetFonts(), display.Width(), display.Height());
    if (display.ShowsFrames())
        display.Present(panel);
    if (screenshot) {
        // A failed screenshot is only logged: the panel still shows and the exit code stays 1.
        try {
            display.SaveScreenshot(panel, *screenshot);
        } catch (const std::exception& e) {
            engine::Log::Error("{}", e.what());
        }
    }
    if (!display.ShowsFrames())
        return 1;
    // Until the player closes the window: the message stays where the loading screen was.
    std::vector<engine::DeviceEvent> events;
    double delta = 0;
    // Ends when the clock gives no further frame or a Quit event arrives. The panel is not laid
    // out again, so it keeps the size it was built for.
    while (backend.GetClock().NextFrame(delta)) {
        events.clear();
        backend.GetInput().Poll(events);
        if (std::any_of(events.begin(), events.end(), [](const engine::DeviceEvent& e) {
                return e.type == engine::DeviceEventType::Quit;
            }))
            break;
        display.Present(panel);
    }
    return 1;
}

}  // namespace app
