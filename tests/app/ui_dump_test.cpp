#include "app/ui_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/showcase/showcase_world.h"
#include "engine/content/json.h"

namespace app {
namespace {

// An object may carry two elements (an image and its button): `kind` picks one.
const UiDumpElement* Find(const UiDump& dump, const std::string& path,
                          const std::string& kind = "Image") {
    const auto it = std::find_if(dump.elements.begin(), dump.elements.end(), [&](const UiDumpElement& e) {
        return e.path == path && e.kind == kind;
    });
    return it == dump.elements.end() ? nullptr : &*it;
}

// What a tool finds on the showcase: where its buttons are and whether they take a press,
// nothing a scroll view hides, the station under the camera, and window points at half scale.
TEST(UiDump, ListsWhatCanBeSeenAndTappedWhereItIsDrawn) {
    ShowcaseWorld world(std::filesystem::path(SIREN_TEST_DATA_DIR) / "showcase");
    world.RunFrames(91);  // the popup fully open
    // A 540 x 960 window showing the 1080 x 1920 screen: half scale, y from the top.
    const UiDump dump = CollectUiDump(
        [](engine::Vector2 p) { return engine::Vector2{p.x / 2, (1920 - p.y) / 2}; }, {540, 960});

    const UiDumpElement* buy = Find(dump, "HUD/Panel/BuyButton", "Button");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->text, "Buy");
    EXPECT_TRUE(buy->interactable);
    EXPECT_FLOAT_EQ(buy->windowRect.width, buy->rect.width / 2);
    EXPECT_FLOAT_EQ(buy->windowRect.y, (1920 - (buy->rect.y + buy->rect.height)) / 2);
    const UiDumpElement* locked = Find(dump, "HUD/Panel/DisabledButton", "Button");
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->interactable);

    // The list shows its first rows, cut at the bottom of its viewport.
    EXPECT_NE(Find(dump, "HUD/Panel/List/Content/Row0"), nullptr);
    const UiDumpElement* list = Find(dump, "HUD/Panel/List");
    ASSERT_NE(list, nullptr);
    for (const UiDumpElement& e : dump.elements) {
        if (e.path.starts_with("HUD/Panel/List/Content/")) {
            EXPECT_GE(e.rect.y, list->rect.y - 0.01f) << e.path;
        }
    }

    ASSERT_EQ(dump.tapTargets.size(), 1u);
    EXPECT_EQ(dump.tapTargets[0].name, "PoliceStation");
    EXPECT_GT(dump.tapTargets[0].center.x, 540);  // right of the avenue
}

// The file reads back as JSON, names and texts escaped.
TEST(UiDump, WritesJsonThatReadsBack) {
    UiDump dump;
    dump.screenWidth = 1080;
    dump.screenHeight = 1920;
    UiDumpElement e;
    e.name = "Say \"hi\"\\\n";
    e.kind = "Text";
    e.text = "<color=#FF0000>red</color>\t";
    dump.elements.push_back(e);
    dump.tapTargets.push_back({"Station", "City/Station", {10, 20}, {10, 1900}});
    const engine::JsonValue json = engine::ParseJson(UiDumpJson(dump), "dump");
    ASSERT_TRUE(json.IsObject());
    const engine::JsonValue* elements = json.Find("elements");
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->Items().size(), 1u);
    EXPECT_EQ(elements->Items()[0].Find("name")->AsString(), e.name);
    EXPECT_EQ(elements->Items()[0].Find("text")->AsString(), e.text);
    EXPECT_DOUBLE_EQ(json.Find("tapTargets")->Items()[0].Find("windowCenter")->Items()[1].AsNumber(),
                     1900);
}

}  // namespace
}  // namespace app
