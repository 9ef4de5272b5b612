/*
 * Loads a panel template from JSON through a content library and checks that its components work
 * once instantiated: a switch button, a layer trigger, a look-at label and a pointer-following
 * cursor image. The fixture writes the template and its sprites to a temporary folder, then the
 * single test makes a copy and drives it with scripted input and frames. References between
 * objects are made by id, so the checks also show that these were resolved within the copy.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/content/content_library.h"
#include "engine/engine_classes.h"
#include "engine/input/input.h"
#include "engine/render/presentation_classes.h"
#include "engine/ui/ui_test_helpers.h"
#include "framework/components/creo_cursor.h"
#include "framework/components/layer_trigger.h"
#include "framework/components/look_at.h"
#include "framework/components/switch_button.h"
#include "framework/framework_classes.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

// A "ref" may point forward: Label names "eye" and Cursor names "arrow" before either object
// appears in the text. The Toggle's image starts as #808080, unlike both switch colours, so a
// green image can only come from the ColorSwitchButton.
constexpr std::string_view kPanel = R"({"object": {
  "name": "Panel",
  "components": [{"class": "Canvas"}],
  "children": [
    {"name": "Toggle", "components": [
       {"class": "Image", "id": "bg", "fields": {"Color": "#808080"}},
       {"class": "Button", "id": "button"},
       {"class": "ColorSwitchButton", "fields": {"_button": {"ref": "button"},
         "_buttonBgImage": {"ref": "bg"}, "_defaultColor": "#00FF00", "_pressedColor": "#FF0000"}}]},
    {"name": "Zone", "components": [
       {"class": "SphereCollider", "fields": {"IsTrigger": true}},
       {"class": "LayerTrigger", "fields": {"_layerMask": 8}}]},
    {"name": "Label", "components": [{"class": "LookAt", "fields": {"Target": {"ref": "eye"}}}]},
    {"name": "Eye", "id": "eye", "transform": {"position": [0, 0, 10]}},
    {"name": "Cursor", "components": [
       {"class": "RectTransform", "fields": {"SizeDelta": [32, 32]}},
       {"class": "CreoCursor", "fields": {"_image": {"ref": "arrow"},
         "_defaultSprite": "Sprites/Arrow", "_clickedSprite": "Sprites/Hand"}}],
     "children": [{"name": "Arrow", "id": "arrow",
                   "components": [{"class": "Image", "fields": {"RaycastTarget": false}}]}]}
  ]
}})";

class ComponentContent : public ::testing::Test {
protected:
    // The library is constructed before the files are written, so they have to be in place by the
    // time something is loaded, not earlier.
    ComponentContent() : library(folder.Path(), siren::testing::AppClasses()) {
        Write("Sprites/arrow.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        Write("Resources/Sprites/Arrow.json",
              R"({"class": "Sprite", "fields": {"File": "Sprites/arrow.svg"}})");
        // Both sprites use the same picture file but are separate assets, so the cursor checks can
        // tell them apart by pointer.
        Write("Resources/Sprites/Hand.json",
              R"({"class": "Sprite", "fields": {"File": "Sprites/arrow.svg"}})");
        Write("Resources/Prefabs/Panel.json", kPanel);
    }
    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }
    siren::testing::TempFolder folder{"siren-components"};
    const std::filesystem::path root = folder.Path();
    engine::ContentLibrary library;
    engine::testing::TestWorld world;
    engine::ScriptedInput input;
};

TEST_F(ComponentContent, APanelTemplateLoadsIntoWorkingComponents) {
    const engine::Template* panel = library.LoadTemplate("Prefabs/Panel");
    ASSERT_NE(panel, nullptr);
    engine::GameObject& copy =
        engine::TemplateRef<engine::Canvas>(panel).Instantiate().GetGameObject();
    auto& zone = *copy.FindChild("Zone")->GetComponent<LayerTrigger>();
    int entered = 0;
    zone.TriggerEnter.Add([&](engine::Collider&) { ++entered; });
    world.RunFrames(1);

    // The toggle sits in the middle of the screen at its default size.
    input.Tap({540, 960});
    world.RunFrames(2);
    EXPECT_EQ(copy.FindChild("Toggle")->GetComponent<engine::Image>()->Color,
              engine::Color(0, 1, 0));

    // Layer 3 is in the mask of 8, layer 2 is not.
    for (int layer : {2, 3}) {
        auto& car = engine::GameObject::Create("Car");
        car.SetLayer(layer);
        // Below a screen-space canvas the zone's world position is in screen pixels.
        car.GetTransform().SetPosition(zone.GetTransform().Position());
        // Added last, so the car already has its layer and position when the collider first meets
        // the zone.
        car.AddComponent<engine::BoxCollider>();
        world.RunFrames(1);
        engine::GameObject::Destroy(car);
        world.RunFrames(1);
    }
    EXPECT_EQ(entered, 1);

    // The template gives Label no rotation, and Eye sits 10 units along z, so this half turn about
    // y is the work of LookAt.
    EXPECT_NEAR(copy.FindChild("Label")->GetTransform().EulerAngles().y, 180, 0.01);

    EXPECT_FALSE(engine::Cursor::Visible());
    input.Press({10, 10});
    world.RunFrames(1);
    const auto* arrow = copy.FindChild("Cursor")->FindChild("Arrow")->GetComponent<engine::Image>();
    // Compares pointers, which relies on the library returning the same object for the same path.
    EXPECT_EQ(arrow->Sprite, library.Load<engine::Sprite>("Sprites/Hand"));
    input.Release({10, 10});
    world.RunFrames(1);
    EXPECT_EQ(arrow->Sprite, library.Load<engine::Sprite>("Sprites/Arrow"));
}

}  // namespace
}  // namespace kelvo
