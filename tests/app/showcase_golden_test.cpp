#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/showcase/showcase_world.h"
#include "app/ui_dump.h"
#include "engine/backend/raster/png_image.h"

namespace app {
namespace {

const std::filesystem::path kShowcase = std::filesystem::path(SIREN_TEST_DATA_DIR) / "showcase";
const std::filesystem::path kGolden = kShowcase / "golden";
const std::filesystem::path kFailures = std::filesystem::path(SIREN_TEST_OUTPUT_DIR) / "golden";

// Parts of the screen judged on their own, so a failure says where the look broke. Pixels
// from the top-left of the 1080 x 1920 screen.
struct Region {
    const char* name;
    int x, y, width, height;
};
constexpr Region kRegions[] = {
    {"top bar", 0, 0, 1080, 200},
    {"city", 0, 200, 1080, 760},
    {"popup", 140, 560, 800, 660},
    {"panel", 0, 1000, 1080, 920},
};

// A pixel counts as changed when a channel moved by more than this; a region may have this
// share of changed pixels (edges rasterised a hair differently).
constexpr int kChannelTolerance = 8;
constexpr double kChangedShare = 0.005;

bool Changed(const std::uint8_t* a, const std::uint8_t* b) {
    for (int c = 0; c < 4; ++c) {
        if (std::abs(int{a[c]} - int{b[c]}) > kChannelTolerance)
            return true;
    }
    return false;
}

std::int64_t ChangedPixels(const engine::RgbaImage& a, const engine::RgbaImage& b, const Region& r) {
    std::int64_t changed = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x)
            changed += Changed(a.At(x, y), b.At(x, y));
    }
    return changed;
}

// Share of the region's pixels that differ from its most common colour by more than the
// tolerance: a blank (one-colour) region has none.
double Variety(const engine::RgbaImage& image, const Region& r) {
    const std::uint8_t* first = image.At(r.x, r.y);
    std::int64_t other = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x)
            other += Changed(image.At(x, y), first);
    }
    return static_cast<double>(other) / (static_cast<double>(r.width) * r.height);
}

// Black where alike; changed pixels in red, brighter the more they changed, over a faint copy
// of the expected image.
engine::RgbaImage Difference(const engine::RgbaImage& actual, const engine::RgbaImage& expected) {
    engine::RgbaImage out(actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* a = actual.At(x, y);
            const std::uint8_t* e = expected.At(x, y);
            std::uint8_t* o = out.At(x, y);
            int most = 0;
            for (int c = 0; c < 4; ++c)
                most = std::max(most, std::abs(int{a[c]} - int{e[c]}));
            const auto faint = static_cast<std::uint8_t>((e[0] + e[1] + e[2]) / 12);
            o[0] = most > kChannelTolerance ? static_cast<std::uint8_t>(std::min(255, 96 + most))
                                            : faint;
            o[1] = faint;
            o[2] = faint;
            o[3] = 255;
        }
    }
    return out;
}

struct Shot {
    const char* name;
    std::int64_t frame;  // the popup cycle: open by 0.25 s, closing from 1.75 s to 2 s
};
constexpr Shot kShots[] = {
    {"showcase_open", 91},
    {"showcase_closing", 171},
};

// SIREN_REFRESH_GOLDENS=1 (tools/refresh_goldens.sh) writes the references instead.
TEST(ShowcaseGolden, MatchesTheReferenceScreenshots) {
    const bool refresh = std::getenv("SIREN_REFRESH_GOLDENS") != nullptr;
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        engine::RgbaImage actual;
        {
            ShowcaseWorld world(kShowcase);
            // The Hold button is held down for the last frames, as a finger would, so the
            // shot has a button in each state: Buy normal, Hold pressed, Locked disabled.
            world.RunFrames(shot.frame - 3);
            const UiDump dump = CollectUiDump([](engine::Vector2 p) { return p; }, {});
            const auto hold = std::find_if(dump.elements.begin(), dump.elements.end(),
                                           [](const UiDumpElement& e) {
                                               return e.name == "HoldButton" && e.kind == "Button";
                                           });
            ASSERT_NE(hold, dump.elements.end());
            world.Backend().Input().Push(
                {engine::DeviceEventType::PointerDown, hold->rect.Center(), 0, engine::Key::A});
            world.RunFrames(3);
            actual = world.Render(1080, 1920);
        }
        for (const Region& r : kRegions)
            EXPECT_GT(Variety(actual, r), 0.05) << r.name << " is blank";
        const std::filesystem::path reference = kGolden / (std::string(shot.name) + ".png");
        if (refresh) {
            std::filesystem::create_directories(kGolden);
            engine::WritePng(actual, reference);
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(reference))
            << reference << " is missing; run tools/refresh_goldens.sh";
        const engine::RgbaImage expected = engine::ReadPng(reference);
        ASSERT_EQ(expected.width, actual.width);
        ASSERT_EQ(expected.height, actual.height);
        bool failed = false;
        for (const Region& r : kRegions) {
            const std::int64_t changed = ChangedPixels(actual, expected, r);
            const double share = static_cast<double>(changed) / (double(r.width) * r.height);
            EXPECT_LE(share, kChangedShare) << r.name << ": " << changed << " pixels changed";
            failed = failed || share > kChangedShare;
        }
        if (failed) {
            std::filesystem::create_directories(kFailures);
            const std::string stem = (kFailures / shot.name).string();
            engine::WritePng(actual, stem + "-actual.png");
            engine::WritePng(expected, stem + "-expected.png");
            engine::WritePng(Difference(actual, expected), stem + "-difference.png");
            ADD_FAILURE() << "actual, expected and difference written to " << stem << "-*.png";
        }
    }
}

}  // namespace
}  // namespace app
