/*
 * Loads a whole user interface from JSON and checks that the objects built from it work, not only
 * that their fields were read. The fixture writes a prefab, a sprite and a sprite table into a
 * temporary folder and opens a content library on it. The test loads the prefab by name,
 * instantiates it, runs a frame so the layouts settle, then compares positions, sprites and states
 * with values that follow from the JSON. Partway through it enables the button and taps it, so the
 * checks of the disabled look must come before that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/content_library.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_classes.h"
#include "ui_test_helpers.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

// An id may sit on a component (goImage) or on an object (fill, items); a ref to an object yields
// the component its field needs, such as the Image on Fill. A ref may also come before its target,
// as fill and items do. The rectangles expected in the test follow from the sizes, gaps and
// padding here, so change both together.
constexpr std::string_view kHud = R"({"object": {
  "name": "Hud",
  "components": [{"class": "Canvas", "fields": {"SortOrder": 3, "ReferenceResolution": [540, 960],
                  "MatchWidthOrHeight": 1, "Sprites": "Sprites/Icons"}}],
  "children": [
    {"name": "Bar", "components": [
       {"class": "RectTransform", "fields": {"AnchorMin": [0, 0], "AnchorMax": [1, 0],
                                             "Pivot": [0.5, 0], "SizeDelta": [0, 200]}},
       {"class": "CanvasGroup", "fields": {"Alpha": 0.5, "Interactable": true, "BlocksRaycasts": true}},
       {"class": "HorizontalLayoutGroup", "fields": {"Spacing": 10, "Padding": {"Left": 20, "Top": 10},
                                                     "ChildAlignment": "MiddleLeft"}}],
     "children": [
       {"name": "Coin", "components": [
          {"class": "RectTransform", "fields": {"SizeDelta": [64, 64]}},
          {"class": "Image", "fields": {"Sprite": "Sprites/Coin", "Color": "#FF8E17",
                                        "FillMethod": "Radial360", "FillAmount": 0.25,
                                        "RaycastTarget": false}}]},
       {"name": "Label", "components": [
          {"class": "Text", "fields": {"Text": "<sprite=44> <color=#A4A4A4>x2", "FontSize": 28,
                                       "Alignment": "Center", "Color": "#FFFFFF"}},
          {"class": "RectTransform", "fields": {"SizeDelta": [200, 40]}}]},
       {"name": "Go", "components": [{"class": "Image", "id": "goImage"}, {"class": "Button", "fields": {
          "Interactable": false, "TargetGraphic": {"ref": "goImage"}, "NormalColor": "#FFFFFF",
          "PressedColor": "#808080", "DisabledColor": "#FFFFFF80", "PressedSprite": "Sprites/Coin",
          "DisabledSprite": "Sprites/Coin"}}]},
       {"name": "Volume", "components": [{"class": "Slider", "fields": {"Value": 0.4, "FillImage": {"ref": "fill"}}}],
        "children": [{"name": "Fill", "id": "fill",
                      "components": [{"class": "Image", "fields": {"FillMethod": "Horizontal"}}]}]}
     ]},
    {"name": "List", "transform": {"position": [300, 400, 9]},
     "components": [{"class": "VerticalLayoutGroup", "fields": {"Spacing": 4}}]},
    {"name": "Scroll", "components": [
       {"class": "ScrollRect", "fields": {"Content": {"ref": "items"}, "Horizontal": true,
          "Vertical": false, "Elasticity": 0.3, "DragThreshold": 25}}],
     "children": [{"name": "Items", "id": "items", "components": [
       {"class": "RectTransform", "fields": {"SizeDelta": [10, 70]}},
       {"class": "HorizontalLayoutGroup", "fields": {"Spacing": 5}},
       {"class": "ContentSizeFitter", "fields": {"HorizontalFit": "PreferredSize",
                                                 "VerticalFit": "Unconstrained"}},
       {"class": "RectMask"}],
       "children": [{"name": "A", "components": [{"class": "RectTransform", "fields": {"SizeDelta": [30, 30]}}]},
                    {"name": "B", "components": [{"class": "RectTransform", "fields": {"SizeDelta": [40, 30]}}]}]}]}
  ]
}})";

class UiContent : public ::testing::Test {
protected:
    // The members are built before this body runs, so the library is opened before these files
    // exist and must find them when the test asks for them.
    UiContent() {
        Write("Sprites/coin.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        // The name "Sprites/Coin" leads to Resources/Sprites/Coin.json under the root, whereas
        // File holds a path that starts at the root itself.
        Write("Resources/Sprites/Coin.json",
              R"({"class": "Sprite", "fields": {"File": "Sprites/coin.svg", "Size": [64, 48]}})");
        Write(
            "Resources/Sprites/Icons.json",
            R"({"class": "SpriteTable", "fields": {"Sprites": [{"Index": 44, "Sprite": "Sprites/Coin"}]}})");
        Write("Resources/Prefabs/Hud.json", kHud);
    }
    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }

    // The local static registers the classes once per process, although gtest builds a new fixture
    // for each test.
    static ClassRegistry& Classes() {
        static ClassRegistry registry = [] {
            ClassRegistry r;
            RegisterUiClasses(r);
            return r;
        }();
        return registry;
    }

    // Declaration order matters: root is initialised from folder and library from root. Being
    // first, the folder is also destroyed last.
    siren::testing::TempFolder folder{"siren-ui-content"};
    const std::filesystem::path root = folder.Path();
    TestWorld world;
    ScriptedInput input;
    ContentLibrary library{root, Classes()};
};

TEST_F(UiContent, AHudTemplateLoadsIntoWorkingWidgets) {
    const Template* hud = library.LoadTemplate("Prefabs/Hud");
    ASSERT_NE(hud, nullptr);
    Canvas& canvas = TemplateRef<Canvas>(hud).Instantiate();
    world.RunFrames(1);  // the layout group places the bar's children

    // Later checks compare against this pointer, so they prove that the icon, the text and the
    // button share the one loaded sprite, not equal copies.
    Sprite* coin = library.Load<Sprite>("Sprites/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->File, "Sprites/coin.svg");
    EXPECT_EQ(coin->Size, Vector2(64, 48));
    EXPECT_EQ(library.Load<SpriteTable>("Sprites/Icons")->Find(44), coin);

    EXPECT_EQ(canvas.SortOrder, 3);
    EXPECT_EQ(canvas.ScaleFactor(), 2) << "the height of 1920 over 960";
    GameObject& bar = *canvas.GetGameObject().FindChild("Bar");
    // The anchors span the parent's width, so a SizeDelta of 0 across gives the full 540;
    // vertically they meet at the bottom edge, where 200 is the height itself.
    EXPECT_EQ(bar.GetComponent<RectTransform>()->Rect(), Rect(0, 0, 540, 200));
    EXPECT_EQ(bar.GetComponent<CanvasGroup>()->Alpha(), 0.5f);

    Image& icon = *bar.FindChild("Coin")->GetComponent<Image>();
    EXPECT_EQ(icon.Sprite, coin);
    EXPECT_EQ(icon.FillMethod, FillMethod::Radial360);
    EXPECT_EQ(icon.FillAmount(), 0.25f);
    EXPECT_FALSE(icon.RaycastTarget);
    EXPECT_EQ(icon.EffectiveAlpha(), 0.5f);
    // The top padding of 10 leaves 190 of the bar's 200, whose middle is at 95; half the icon's
    // height below that is 63.
    EXPECT_EQ(icon.GetRectTransform().Rect(), Rect(20, 63, 64, 64)) << "middle left, after padding";

    Text& label = *bar.FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(label.FontSize, 28);
    EXPECT_EQ(label.Alignment, TextAlignment::Center);
    // The three runs are the sprite, the space after it, and "x2", which the colour tag splits
    // off.
    ASSERT_EQ(label.Runs().size(), 3u);
    EXPECT_EQ(label.Runs()[0].sprite, coin) << "through the canvas's sprite table";
    EXPECT_EQ(label.Runs()[2].text, "x2");
    // x is 20 of padding, 64 of icon and 10 of spacing; y is 95 less half of 40.
    EXPECT_EQ(label.GetRectTransform().Rect(), Rect(94, 75, 200, 40));

    Slider& volume = *bar.FindChild("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(volume.Value(), 0.4f);
    ASSERT_TRUE(volume.FillImage);
    EXPECT_EQ(volume.FillImage->FillMethod, FillMethod::Horizontal);
    // The JSON gives the fill image no amount, so 0.4 can only have come from the slider's value.
    EXPECT_FLOAT_EQ(volume.FillImage->FillAmount(), 0.4f);

    Button& go = *bar.FindChild("Go")->GetComponent<Button>();
    // Screen pixels are twice the canvas units here: the button lies at (304, 45), 100 on a side,
    // before scaling.
    const Rect goArea = go.GetRectTransform().ScreenRect();
    EXPECT_EQ(goArea, Rect(608, 90, 200, 200)) << "a RectTransform was added, of the default size";
    ClickCounter clicks(go);
    Image& goImage = *go.GetComponent<Image>();
    EXPECT_EQ(go.State(), SelectionState::Disabled);
    EXPECT_EQ(goImage.DrawnSprite(), coin);
    // The alpha 80 in hex is 128 / 255, about 0.502. The bar's group alpha is not multiplied in,
    // which would give about 0.25.
    EXPECT_NEAR(goImage.DrawnColor().a, 0.5f, 0.01f);
    EXPECT_EQ(go.PressedColor, Color::FromHexDigits("808080"));
    go.Interactable = true;
    // Enabling takes effect without a frame in between, and the image falls back to its own
    // sprite, of which it has none.
    EXPECT_EQ(goImage.DrawnSprite(), nullptr);
    input.Tap(goArea.Center());
    world.RunFrames(2);
    EXPECT_EQ(clicks.clicks, 1);

    EXPECT_NE(canvas.GetGameObject().FindChild("List")->GetComponent<VerticalLayoutGroup>(),
              nullptr);
    // The rectangle places a UI object; of the transform's position only z is read.
    const GameObject& list = *canvas.GetGameObject().FindChild("List");
    EXPECT_EQ(list.GetComponent<RectTransform>()->AnchoredPosition(), Vector2::Zero());
    EXPECT_EQ(list.GetTransform().LocalPosition(), Vector3(0, 0, 9));

    GameObject& scrollObject = *canvas.GetGameObject().FindChild("Scroll");
    ScrollRect& scroll = *scrollObject.GetComponent<ScrollRect>();
    GameObject& items = *scrollObject.FindChild("Items");
    EXPECT_EQ(scroll.Content.Get(), items.GetComponent<RectTransform>());
    EXPECT_TRUE(scroll.Horizontal);
    EXPECT_FALSE(scroll.Vertical);
    EXPECT_EQ(scroll.Elasticity, 0.3f);
    EXPECT_EQ(scroll.DragThreshold, 25);
    // The JSON lists no RectMask on Scroll, so this one comes with the ScrollRect; the one on
    // Items is listed there.
    EXPECT_NE(scrollObject.GetComponent<RectMask>(), nullptr) << "its viewport clips";
    EXPECT_NE(items.GetComponent<RectMask>(), nullptr);
    const ContentSizeFitter& fitter = *items.GetComponent<ContentSizeFitter>();
    EXPECT_EQ(fitter.HorizontalFit, FitMode::PreferredSize);
    EXPECT_EQ(fitter.VerticalFit, FitMode::Unconstrained);
    EXPECT_EQ(items.GetComponent<RectTransform>()->SizeDelta(), Vector2(75, 70))
        << "30 and 40 with 5 between, the height left alone";
}

}  // namespace
}  // namespace engine::testing
