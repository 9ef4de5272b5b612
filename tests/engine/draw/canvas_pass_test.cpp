#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/draw_list.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/draw/fake_fonts.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/test_world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_helpers.h"

namespace engine::testing {
namespace {

// Canvases at the reference size: a canvas pixel is an output pixel, y flipped.
class CanvasPassTest : public ::testing::Test {
protected:
    CanvasPassTest() {
        settings.width = Screen::kHeadlessWidth;
        settings.height = Screen::kHeadlessHeight;
    }
    DrawList Build() {
        DrawList list;
        BuildDrawList(list, fonts, settings);
        return list;
    }
    static Rect Bounds(const DrawList& list, std::size_t command = 0) {
        const DrawCommand& c = list.commands.at(command);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (std::uint32_t i = c.firstVertex; i < c.firstVertex + c.vertexCount; ++i) {
            const DrawVertex& v = list.vertices[i];
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};  // output pixels, y down
    }

    TestWorld world;
    FakeFonts fonts;
    DrawSettings settings;
};

TEST_F(CanvasPassTest, AnImageIsAQuadOverItsRectangleInItsColourTimesTheGroupsAlpha) {
    Canvas& canvas = MakeCanvas();
    GameObject& panel = GameObject::Create("Panel", &canvas.GetGameObject());
    Place(panel, {0, 0, 1080, 1920});
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& image = MakeImage(panel, {100, 200, 300, 50});
    image.Color = Color(1, 0.5f, 0, 0.8f);
    world.RunFrames(1);

    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture.kind, TextureKind::None);
    EXPECT_EQ(list.commands[0].vertexCount, 6u);
    EXPECT_EQ(Bounds(list), (Rect{100, 1920 - 250, 300, 50}));
    const DrawVertex& v = list.vertices[0];
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 128);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 102);  // 0.8 x 0.5
}

TEST_F(CanvasPassTest, CanvasesDrawBySortOrderAndObjectsDepthFirstSkippingInactiveOnes) {
    Canvas& top = MakeCanvas(5, "Top");
    Canvas& bottom = MakeCanvas(-1, "Bottom");
    MakeImage(top.GetGameObject(), {0, 0, 10, 10}).Color = Color(1, 0, 0);
    Image& parent = MakeImage(bottom.GetGameObject(), {0, 0, 20, 20});
    parent.Color = Color(0, 1, 0);
    MakeImage(parent.GetGameObject(), {0, 0, 5, 5}).Color = Color(0, 0, 1);
    Image& hidden = MakeImage(bottom.GetGameObject(), {0, 0, 30, 30});
    hidden.GetGameObject().SetActive(false);
    Image& disabled = MakeImage(bottom.GetGameObject(), {0, 0, 40, 40});
    disabled.SetEnabled(false);
    world.RunFrames(1);

    DrawList list = Build();
    // Plain quads join one command: read the order from the vertices.
    ASSERT_EQ(list.vertices.size(), 18u);
    EXPECT_EQ(list.vertices[0].g, 255);   // bottom canvas, parent
    EXPECT_EQ(list.vertices[6].b, 255);   // then its child
    EXPECT_EQ(list.vertices[12].r, 255);  // then the top canvas

    // Changes to the tree are seen at once.
    hidden.GetGameObject().SetActive(true);
    top.SortOrder = -5;
    list = Build();
    ASSERT_EQ(list.vertices.size(), 24u);
    EXPECT_EQ(list.vertices[0].r, 255);
    EXPECT_EQ(Bounds(list).width, 30);

    // So are moves between canvases and among siblings, each canvas found again on its own.
    hidden.GetGameObject().SetParent(&top.GetGameObject(), false);
    parent.GetGameObject().SetSiblingIndex(5);
    list = Build();
    ASSERT_EQ(list.vertices.size(), 24u);
    EXPECT_EQ(list.vertices[0].r, 255);   // the top canvas, now first
    EXPECT_EQ(list.vertices[6].r, 255);   // with the moved image after its own
    EXPECT_EQ(list.vertices[12].g, 255);  // then the bottom one's parent, still first there
}

TEST_F(CanvasPassTest, FillsCropTheQuadOrSweepAFanClockwiseFromTheTop) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage(canvas.GetGameObject(), {100, 100, 200, 100});
    image.SetFillAmount(0.25f);
    world.RunFrames(1);

    image.FillMethod = FillMethod::Horizontal;
    DrawList list = Build();
    EXPECT_EQ(Bounds(list), (Rect{100, 1920 - 200, 50, 100}));
    EXPECT_FLOAT_EQ(list.vertices[1].u, 0.25f);  // top right

    image.FillMethod = FillMethod::Vertical;
    list = Build();
    EXPECT_EQ(Bounds(list), (Rect{100, 1920 - 125, 200, 25}));

    // A quarter of a clock: from the top centre over the top right corner to the right
    // edge's middle. Two triangles from the centre.
    image.FillMethod = FillMethod::Radial360;
    list = Build();
    ASSERT_EQ(list.TriangleCount(), 2u);
    EXPECT_EQ(Bounds(list), (Rect{200, 1920 - 200, 100, 50}));
    const DrawVertex& last = list.vertices.back();
    EXPECT_FLOAT_EQ(last.x, 300);
    EXPECT_FLOAT_EQ(last.y, 1920 - 150);

    image.SetFillAmount(0);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(CanvasPassTest, ScaleAndRotationTurnAboutThePivotDownTheHierarchy) {
    Canvas& canvas = MakeCanvas();
    Image& parent = MakeImage(canvas.GetGameObject(), {100, 100, 200, 200});
    parent.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    parent.GetComponent<RectTransform>()->SetAnchoredPosition({200, 200});
    Image& child = MakeImage(parent.GetGameObject(), {0, 0, 100, 100});
    world.RunFrames(1);
    // Half size about the parent's centre (200, 200): it covers 150..250, and the child, its
    // bottom-left quarter, 150..200.
    parent.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(Bounds(list), (Rect{150, 1920 - 250, 100, 100}));
    float x1 = -1e9f;
    for (std::size_t i = 6; i < 12; ++i)
        x1 = std::max(x1, list.vertices[i].x);
    EXPECT_FLOAT_EQ(x1, 200);

    // A quarter turn (counter-clockwise, y up) moves the child's bottom-left corner (100, 100)
    // to the right of the centre: (300, 100).
    parent.GetTransform().SetLocalScale({1, 1, 1});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    child.Color = Color(0, 0, 0);
    list = Build();
    const DrawVertex& bl = list.vertices[6 + 5];  // the child's bottom-left vertex
    EXPECT_NEAR(bl.x, 300, 1e-3);
    EXPECT_NEAR(bl.y, 1920 - 100, 1e-3);
}

TEST_F(CanvasPassTest, MasksClipWhatLiesBelowToWhereTheyOverlap) {
    Canvas& canvas = MakeCanvas();
    Image& viewport = MakeImage(canvas.GetGameObject(), {100, 100, 400, 300});
    viewport.GetGameObject().AddComponent<RectMask>();
    Image& inner = MakeImage(viewport.GetGameObject(), {200, 50, 400, 100});
    inner.GetGameObject().AddComponent<RectMask>();
    Image& item = MakeImage(inner.GetGameObject(), {0, 0, 50, 50});
    MakeImage(canvas.GetGameObject(), {0, 0, 10, 10});  // beside the masks: not clipped
    world.RunFrames(1);

    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 3u);
    // The viewport clips itself; the inner mask to the overlap of both, and its item with it.
    EXPECT_TRUE(list.commands[0].clipped);
    EXPECT_EQ(list.commands[0].clip, (ClipRect{100, 1920 - 400, 400, 300}));
    EXPECT_EQ(list.commands[0].vertexCount, 6u);
    EXPECT_EQ(list.commands[1].clip, (ClipRect{300, 1920 - 250, 200, 100}));
    EXPECT_EQ(list.commands[1].vertexCount, 12u);
    EXPECT_FALSE(list.commands[2].clipped);

    // Scrolled out of the viewport entirely: nothing of it is drawn.
    inner.GetComponent<RectTransform>()->SetAnchoredPosition({1000, 50});
    item.Color = Color(1, 0, 0);
    EXPECT_EQ(Build().vertices.size(), 12u);
}

TEST_F(CanvasPassTest, ScreenSpaceParticlesAreDotsOverTheCanvases) {
    Canvas& canvas = MakeCanvas(10);
    MakeImage(canvas.GetGameObject(), {0, 0, 1080, 1920});
    GameObject& emitter = GameObject::Create("Sparks", &canvas.GetGameObject());
    Place(emitter, {500, 500, 10, 10});
    ParticleSystem& sparks = emitter.AddComponent<ParticleSystem>();
    sparks.ScreenSpace = true;
    sparks.BurstCount = 3;
    sparks.Speed = {0, 0};
    sparks.StartSize = sparks.EndSize = 20;
    sparks.StartColor = sparks.EndColor = Color(1, 1, 0);
    sparks.Play();
    world.RunFrames(1);
    const DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 6u + 3 * 18);
    // After the canvas's image, each dot 20 across round the emitter's pivot (500, 500).
    float x0 = 1e9f, x1 = -1e9f;
    for (std::size_t i = 6; i < 24; ++i) {
        EXPECT_EQ(list.vertices[i].b, 0);
        x0 = std::min(x0, list.vertices[i].x);
        x1 = std::max(x1, list.vertices[i].x);
    }
    EXPECT_NEAR(x0, 490, 1e-3);
    EXPECT_NEAR(x1, 510, 1e-3);
}

// What is drawn is where presses land: the quad's corners are the element's drawn corners,
// through scale, rotation, moved local positions and objects without a rectangle.
TEST(CanvasPassCorners, QuadsSitOnTheDrawnCornersOfTheirElements) {
    struct Case {
        const char* what;
        Vector3 outerScale, outerEuler, middlePosition, innerScale;
        Vector2 innerPivot;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, {}, {}, {1, 1, 1}, {0.5f, 0.5f}},
        {"scaled parent", {0.5f, 2, 1}, {}, {}, {1, 1, 1}, {0, 0}},
        {"turned parent", {1, 1, 1}, {0, 0, 30}, {}, {1, 1, 1}, {0.5f, 0.5f}},
        {"moved holder", {1, 1, 1}, {0, 0, -45}, {40, -25, 3}, {1.5f, 0.5f, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        TestWorld fresh;
        Canvas& canvas = MakeCanvas();
        canvas.ReferenceResolution = {540, 960};  // two screen pixels per canvas unit
        Image& outer = MakeImage(canvas.GetGameObject(), {100, 300, 400, 200});
        outer.GetComponent<RectTransform>()->SetPivot({0.25f, 0.75f});
        // A holder with no rectangle between them.
        GameObject& holder = GameObject::Create("Holder", &outer.GetGameObject());
        Image& inner = MakeImage(holder, {20, 30, 120, 60});
        inner.GetComponent<RectTransform>()->SetPivot(c.innerPivot);
        outer.GetTransform().SetLocalScale(c.outerScale);
        outer.GetTransform().SetLocalEulerAngles(c.outerEuler);
        holder.GetTransform().SetLocalPosition(c.middlePosition);
        inner.GetTransform().SetLocalScale(c.innerScale);
        fresh.RunFrames(1);

        FakeFonts fonts;
        DrawList list;
        BuildDrawList(list, fonts);
        ASSERT_EQ(list.vertices.size(), 12u) << c.what;
        std::size_t first = 0;
        for (const RectTransform* rect :
             {outer.GetComponent<RectTransform>(), inner.GetComponent<RectTransform>()}) {
            const auto corners =
                rect->DrawnCorners();  // bottom-left, top-left, top-right, bottom-right
            // The quad's vertices: top-left, top-right, bottom-right, ..., bottom-left.
            const DrawVertex* v = &list.vertices[first];
            const Vector2 drawn[4] = {
                {v[5].x, v[5].y}, {v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(drawn[k].x, corners[k].x, 1e-2) << c.what << " corner " << k;
                EXPECT_NEAR(drawn[k].y, 1920 - corners[k].y, 1e-2) << c.what << " corner " << k;
            }
            first += 6;
        }
    }
}

TEST_F(CanvasPassTest, TextRunsCarryTheirColoursAndInlineSpritesFollowTheirText) {
    Canvas& canvas = MakeCanvas();
    GameObject& o = GameObject::Create("Label", &canvas.GetGameObject());
    Place(o, {100, 1000, 800, 100});
    Text& text = o.AddComponent<Text>();
    Sprite coin;
    coin.File = "Sprites/Coin.svg";
    coin.Size = {200, 100};
    SpriteTable table;
    table.Sprites.push_back({44, &coin});
    text.SetSprites(&table);
    text.FontSize = 40;
    text.SetText("ab <color=#FF0000>cd</color><sprite=44>e");
    world.RunFrames(1);

    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 4u);
    // "ab " in white, "cd" in red right after it, the sprite, then "e".
    EXPECT_EQ(list.Name(list.commands[0].texture), "ab ");
    EXPECT_EQ(list.Name(list.commands[1].texture), "cd");
    EXPECT_EQ(list.vertices[list.commands[1].firstVertex].g, 0);
    EXPECT_EQ(list.commands[2].texture.kind, TextureKind::Sprite);
    EXPECT_EQ(list.Name(list.commands[2].texture), "Sprites/Coin.svg");
    EXPECT_EQ(list.commands[2].texture.width, 80);  // 40 tall, twice as wide
    EXPECT_EQ(list.commands[2].texture.height, 40);
    EXPECT_EQ(list.commands[0].texture.pixelSize, 40);
    // Each byte of the fake font is 20 wide: "ab " 60, "cd" 40, then the sprite at 200.
    EXPECT_EQ(Bounds(list, 0), (Rect{100, 1920 - 1100, 60, 40}));
    EXPECT_EQ(Bounds(list, 1), (Rect{160, 1920 - 1100, 40, 40}));
    // Its bottom a fifth of the size under the baseline (32 below the top).
    EXPECT_EQ(Bounds(list, 2), (Rect{200, 1920 - 1100 + 32 + 8 - 40, 80, 40}));
    EXPECT_EQ(Bounds(list, 3).x, 280);
}

}  // namespace
}  // namespace engine::testing
