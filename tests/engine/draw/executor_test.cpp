/*
 * Draws scenes and hand-made draw lists on the software rasteriser and checks the resulting
 * pixels, textures and warnings. The fixture's Draw runs a frame, turns the world into a draw
 * list, points the list at a temporary folder for its sprite files and hands it to an offscreen
 * renderer, whose pixels are then read back. The texture tests skip the scene and append commands
 * themselves, which gives them exact control over names and sizes. The screenshot tests use worlds
 * of their own and go through the frame presenter to a file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/raster_fonts.h"
#include "engine/core/log.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/draw/frame_presenter.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/test_world.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_helpers.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

constexpr int kSize = 200;
// Packed with red in the top byte and alpha in the lowest, as the three helpers below unpack it:
// red 0x8f, green 0xd3, blue 0xf4.
constexpr std::uint32_t kClear = 0x8fd3f4ff;

std::uint8_t Red(std::uint32_t p) {
    return static_cast<std::uint8_t>(p >> 24);
}
std::uint8_t Green(std::uint32_t p) {
    return static_cast<std::uint8_t>(p >> 16);
}
std::uint8_t Blue(std::uint32_t p) {
    return static_cast<std::uint8_t>(p >> 8);
}

// Draws the scene on the software rasteriser at 200 x 200, a canvas pixel to a pixel.
class ExecutorTest : public ::testing::Test {
protected:
    // The screen, the canvas reference size and the renderer all get the same size, so that a
    // rectangle given to MakeImage can be checked at the same coordinates in the output. Changing
    // one of them alone would scale the picture away from the expected positions.
    ExecutorTest() : renderer(kSize, kSize, fonts) {
        Screen::Current().SetSize(kSize, kSize);
        canvas = &MakeCanvas();
        canvas->ReferenceResolution = {kSize, kSize};
    }
    void Draw() {
        // The frame runs before the list is built, so objects the test has just created or changed
        // are up to date when they are drawn.
        world.RunFrames(1);
        DrawList list;
        DrawSettings settings;
        settings.width = settings.height = kSize;
        BuildDrawList(list, fonts, settings);
        list.assetRoot = folder.Path().string();
        renderer.Draw(list);
    }
    // In canvas pixels: y up from the bottom.
    std::uint32_t At(int x, int y) const { return renderer.Pixel(x, kSize - 1 - y); }

    // The order of these members matters. The world comes first because the constructor makes a
    // canvas in it, and the fonts come before the renderer that is built with them and is
    // destroyed before them.
    TestWorld world;
    RasterFonts fonts;
    OffscreenRenderer renderer;
    siren::testing::TempFolder folder{"siren-draw"};
    Canvas* canvas = nullptr;
};

TEST_F(ExecutorTest, ASolidImageCoversItsRectangleAndAHalfFillHalfOfIt) {
    Image& image = MakeImage(canvas->GetGameObject(), {50, 60, 100, 40});
    image.Color = Color(1, 0, 0);
    Draw();
    // The first and the last covered pixel: 50 + 100 - 1 = 149 across and 60 + 40 - 1 = 99 up. The
    // three checks after them lie just outside the left, right and top edges.
    EXPECT_EQ(At(50, 60), 0xff0000ffu);
    EXPECT_EQ(At(149, 99), 0xff0000ffu);
    EXPECT_EQ(At(49, 80), kClear);
    EXPECT_EQ(At(150, 80), kClear);
    EXPECT_EQ(At(100, 100), kClear);

    image.FillMethod = FillMethod::Horizontal;
    image.SetFillAmount(0.5f);
    Draw();
    // Half of the 100 pixels from x = 50 ends at x = 100, so column 99 is the last one filled.
    EXPECT_EQ(At(99, 80), 0xff0000ffu);
    EXPECT_EQ(At(101, 80), kClear);
}

TEST_F(ExecutorTest, AMaskedViewportCutsItsContent) {
    Image& viewport = MakeImage(canvas->GetGameObject(), {50, 50, 100, 100});
    viewport.Color = Color(0, 0, 0);
    viewport.GetGameObject().AddComponent<RectMask>();
    // Placed relative to the viewport, the red image spans 100 to 200 across while the viewport
    // ends at 150. So x = 140 shows red over the black viewport, and x = 160 is inside the image
    // but cut off by the mask.
    MakeImage(viewport.GetGameObject(), {50, 0, 100, 100}).Color = Color(1, 0, 0);
    Draw();
    EXPECT_EQ(At(140, 100), 0xff0000ffu);
    EXPECT_EQ(At(160, 100), kClear);
}

TEST_F(ExecutorTest, HalfAlphaBlendsOverWhatLiesBeneath) {
    MakeImage(canvas->GetGameObject(), {0, 0, 100, 100}).Color = Color(0, 0, 0);
    // Half of 255 over black is 127.5; the tolerance of 2 leaves room for rounding in the blend.
    MakeImage(canvas->GetGameObject(), {0, 0, 100, 100}).Color = Color(1, 1, 1, 0.5f);
    Draw();
    const std::uint32_t p = At(50, 50);
    EXPECT_NEAR(Red(p), 128, 2);
    EXPECT_NEAR(Green(p), 128, 2);
    EXPECT_NEAR(Blue(p), 128, 2);
}

TEST_F(ExecutorTest, AnInlineSpriteSitsRightOfItsText) {
    std::ofstream(folder / "Green.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
           R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
    MakeImage(canvas->GetGameObject(), {0, 0, kSize, kSize}).Color = Color(0, 0, 0);
    GameObject& label = GameObject::Create("Label", &canvas->GetGameObject());
    Place(label, {10, 100, 180, 40});
    Text& text = label.AddComponent<Text>();
    Sprite green;
    green.File = "Green.svg";
    green.Size = {10, 10};
    SpriteTable table;
    table.Sprites.push_back({1, &green});
    text.SetSprites(&table);
    text.FontSize = 24;
    text.SetText("Hi<sprite=1>");
    Draw();
    // Columns are scanned from left to right over the label's rows, 100 to 139, so lastWhite ends
    // as the rightmost white column and firstGreen keeps the leftmost green one. Both stay at -1
    // if nothing is found, which the two assertions below catch before the positions are compared.
    int lastWhite = -1, firstGreen = -1;
    for (int x = 0; x < kSize; ++x) {
        for (int y = 100; y < 140; ++y) {
            const std::uint32_t p = At(x, y);
            if (Red(p) > 200 && Green(p) > 200 && Blue(p) > 200)
                lastWhite = x;
            if (Green(p) > 200 && Red(p) < 50 && firstGreen < 0)
                firstGreen = x;
        }
    }
    ASSERT_GT(lastWhite, 10);
    ASSERT_GT(firstGreen, 0);
    EXPECT_GT(firstGreen, lastWhite);
    // The upper bound catches a sprite that is drawn to the right of the text but too far from it.
    EXPECT_LT(firstGreen, lastWhite + 6);
}

TEST_F(ExecutorTest, AFarBoxIsHiddenBehindANearOne) {
    Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
    camera.SetFieldOfView(60);
    Material red, blue;
    red.Color = Color(1, 0, 0);
    blue.Color = Color(0, 0, 1);
    // The far blue box is created last, so drawing in order of creation without regard to depth
    // would paint it over the red one.
    for (auto [material, z] : {std::pair{&red, 5.0f}, std::pair{&blue, 10.0f}}) {
        GameObject& box = GameObject::Create("Box");
        box.GetTransform().SetPosition({0, 0, z});
        box.GetTransform().SetLocalScale({2, 2, 2});
        box.AddComponent<MeshRenderer>().Materials.push_back(material);
    }
    canvas->GetGameObject().SetActive(false);
    Draw();
    const std::uint32_t centre = At(100, 100);
    // Red is held to a loose bound, which leaves room for shading, while any blue at all would
    // mean that the far box shows through.
    EXPECT_GT(Red(centre), 100);
    EXPECT_EQ(Blue(centre), 0);
}

// A small triangle inside the output: commands wholly off the screen make no texture.
void OnScreen(DrawVertex* v) {
    // A right triangle in the top left corner of the output, y down. It covers the pixels whose
    // centre has x + y below 10, which later tests rely on when they pick a pixel inside or
    // outside it.
    v[0].x = 1, v[0].y = 1;
    v[1].x = 9, v[1].y = 1;
    v[2].x = 1, v[2].y = 9;
}

TEST_F(ExecutorTest, TextTexturesAreKeptUpToTheirBoundAndSpritesOncePerSize) {
    std::ofstream(folder / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
           R"(<rect width="4" height="4" fill="#ff0000"/></svg>)";
    DrawList list;
    list.width = list.height = kSize;
    list.assetRoot = folder.Path().string();
    // Twenty more than the limit, each with a different string, so that no two can share a
    // texture. They are kept small so that the bound on their number is reached and not the one on
    // their bytes.
    const std::size_t texts = DrawListExecutor::kTextTextureLimit + 20;
    for (std::size_t i = 0; i < texts; ++i) {
        TextureKey key;
        key.kind = TextureKind::Text;
        key.pixelSize = 12;
        OnScreen(list.Append(key, std::to_string(i), nullptr, 3));
    }
    // The repeated 8 must reuse the first texture, so three commands leave two textures: one at 8
    // and one at 16.
    for (int size : {8, 8, 16}) {
        TextureKey key;
        key.kind = TextureKind::Sprite;
        key.width = key.height = size;
        OnScreen(list.Append(key, "Dot.svg", nullptr, 3));
    }
    renderer.Draw(list);
    // Drawing the same list again must not add textures: the sprites are found again, and the
    // texts stay at their limit although some have to be made anew.
    renderer.Draw(list);
    EXPECT_EQ(renderer.Executor().TextTextureCount(), DrawListExecutor::kTextTextureLimit);
    EXPECT_EQ(renderer.Executor().SpriteTextureCount(), 2u);
}

// Only a regular file reaches the SVG reader: an empty name (which gives the content folder
// itself), a folder, a missing file and a raster too large to make are each refused with a
// warning naming the sprite, and the rest of the list is drawn.
TEST_F(ExecutorTest, SpritesThatAreNoFileAreRefusedNamingThem) {
    std::filesystem::create_directories(folder / "Art");
    std::ofstream(folder / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
           R"(<rect width="4" height="4" fill="#ff0000"/></svg>)";
    const std::string root = folder.Path().string();
    // The names are joined to the root with a slash, so the empty name gives the root with a slash
    // at its end. The last case names a good file and fails on size alone: at 4 bytes a pixel,
    // 20000 x 20000 would take 1.6 billion bytes.
    const struct {
        std::string name;
        int size;
        std::string warning;
    } cases[] = {
        {"", 8, "cannot draw the sprite '" + root + "/': it names no file"},
        {"Art", 8, "cannot draw the sprite '" + root + "/Art': not a file"},
        {"None.svg", 8, "cannot draw the sprite '" + root + "/None.svg': no such file"},
        {"Dot.svg", 20000,
         "cannot draw the sprite '" + root +
             "/Dot.svg': too large to draw at 20000 x 20000 "
             "pixels"},
    };
    LogCapture log;
    DrawList list;
    list.width = list.height = kSize;
    list.assetRoot = root;
    for (const auto& c : cases) {
        TextureKey key;
        key.kind = TextureKind::Sprite;
        key.width = key.height = c.size;
        OnScreen(list.Append(key, c.name, nullptr, 3));
    }
    // The good sprite comes after the refused ones, so it appears only if drawing went on past
    // them.
    TextureKey dot;
    dot.kind = TextureKind::Sprite;
    dot.width = dot.height = 8;
    OnScreen(list.Append(dot, "Dot.svg", nullptr, 3));
    renderer.Draw(list);
    std::vector<std::string> warnings;
    for (const auto& c : cases)
        warnings.push_back(c.warning);
    // The match is exact apart from the order: a missing warning, a repeated one or any other
    // logged line fails the test.
    EXPECT_THAT(log.Texts(), ::testing::UnorderedElementsAreArray(warnings));
    // At counts y from the bottom, so kSize - 4 = 196 is output row 199 - 196 = 3, and the pixel
    // (4, 3) lies inside the small triangle.
    EXPECT_EQ(Red(At(4, kSize - 4)), 255) << "the good sprite is drawn";
}

// Big texts fill the byte bound long before the count bound: the oldest go, and what is kept
// (the newest included) stays within the bytes.
TEST_F(ExecutorTest, TextTexturesAreKeptWithinTheirBytes) {
    DrawList list;
    list.width = list.height = kSize;
    // The number at the end makes the strings differ, so each needs a large texture of its own.
    for (int i = 0; i < 12; ++i) {
        TextureKey key;
        key.kind = TextureKind::Text;
        key.pixelSize = 160;
        OnScreen(list.Append(key, "a long line of text " + std::to_string(i), nullptr, 3));
    }
    renderer.Draw(list);
    const DrawListExecutor& executor = renderer.Executor();
    // How many fit depends on how large the texts come out, so the test asks only that some were
    // kept and some let go, not for an exact count.
    EXPECT_GT(executor.TextTextureCount(), 0u);
    EXPECT_LT(executor.TextTextureCount(), 12u);
    EXPECT_GT(executor.TextTextureBytes(), 0u);
    EXPECT_LE(executor.TextTextureBytes(), executor.TextTextureByteLimit());
    EXPECT_GE(executor.TextTextureByteLimit(), DrawListExecutor::kTextTextureMinBytes);
}

// A renderer that scales its logical size down draws sprites and texts at the size they reach
// the output: the same picture for a quarter of the pixels at half scale.
TEST_F(ExecutorTest, SpritesAndTextsAreDrawnAtTheScaleTheyReachTheOutput) {
    std::ofstream(folder / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)"
           R"(<rect width="4" height="4" fill="#ff0000"/></svg>)";
    // Makes the same picture for both renderers: an 80 x 80 sprite on the square from 20 to 100,
    // as two triangles, and one text.
    const auto listOf = [&](int logical) {
        DrawList list;
        list.width = list.height = logical;
        list.assetRoot = folder.Path().string();
        TextureKey sprite;
        sprite.kind = TextureKind::Sprite;
        sprite.width = sprite.height = 80;
        DrawVertex* v = list.Append(sprite, "Dot.svg", nullptr, 6);
        const float quad[6][2] = {{20, 20}, {100, 20}, {20, 100}, {100, 20}, {100, 100}, {20, 100}};
        for (int i = 0; i < 6; ++i) {
            v[i].x = quad[i][0], v[i].y = quad[i][1];
            // The corners lie at 20 or 100, so comparing with 50 gives texture coordinates 0 or 1
            // and the picture spans the whole square.
            v[i].u = quad[i][0] > 50 ? 1.0f : 0.0f, v[i].v = quad[i][1] > 50 ? 1.0f : 0.0f;
            v[i].r = v[i].g = v[i].b = v[i].a = 255;
        }
        TextureKey text;
        text.kind = TextureKind::Text;
        text.pixelSize = 40;
        OnScreen(list.Append(text, "Hello", nullptr, 3));
        return list;
    };
    // An output of 100 x 100 pixels for a logical size of 200 x 200, which gives the scale of 0.5
    // checked below.
    OffscreenRenderer half(kSize / 2, kSize / 2, fonts, kSize, kSize);
    half.Draw(listOf(kSize));
    renderer.Draw(listOf(kSize));
    EXPECT_FLOAT_EQ(half.Executor().RasterScale(), 0.5f);
    EXPECT_FLOAT_EQ(renderer.Executor().RasterScale(), 1.0f);
    // At half scale the 80 pixel sprite is made at 40 x 40, so 6400 bytes at 4 a pixel against
    // 25600 at full scale.
    EXPECT_EQ(half.Executor().SpriteTextureBytes(), 40u * 40 * 4);
    EXPECT_EQ(renderer.Executor().SpriteTextureBytes(), 80u * 80 * 4);
    // A quarter of the pixels is expected; asking for less than a third leaves room for sizes
    // rounded to whole pixels.
    EXPECT_LT(half.Executor().TextTextureBytes(), renderer.Executor().TextTextureBytes() / 3);
    // The sprite still covers its rectangle, in output pixels.
    EXPECT_EQ(Red(half.Pixel(30, 30)), 255);
    // Output pixel (30, 30) is about (60, 60) in logical units, inside the square from 20 to 100.
    EXPECT_EQ(Green(half.Pixel(30, 30)), 0);
    // This pixel misses both the sprite and the text's triangle in either renderer: at half scale
    // the sprite starts at 10 and the triangle ends before 5.
    EXPECT_EQ(half.Pixel(5, 5), renderer.Pixel(5, 5)) << "outside it, the clear colour";

    // A resize to one to one: every sprite made so far is made again at the new scale, the
    // ones this frame does not draw included (a hidden popup's), so none waits for its first show.
    DrawList other;
    other.width = other.height = kSize / 2;
    other.assetRoot = folder.Path().string();
    TextureKey small;
    small.kind = TextureKind::Sprite;
    small.width = small.height = 10;
    OnScreen(other.Append(small, "Dot.svg", nullptr, 3));
    half.SetLogicalSize(kSize / 2, kSize / 2);
    half.Draw(other);
    EXPECT_FLOAT_EQ(half.Executor().RasterScale(), 1.0f);
    // The 80 pixel sprite from the earlier list, which this one does not draw, and the new one of
    // 10 pixels: 6400 + 100 pixels at 4 bytes each make 26000 bytes.
    EXPECT_EQ(half.Executor().SpriteTextureCount(), 2u);
    EXPECT_EQ(half.Executor().SpriteTextureBytes(), (80u * 80 + 10 * 10) * 4);
}

// A seeded headless run draws the same pixels every time.
TEST(HeadlessScreenshot, TheSameSceneGivesTheSameFileEveryTime) {
    siren::testing::TempFolder folder{"siren-shot"};
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets a fresh world, so nothing left by the first can influence the second; the
        // folder lives outside the loop and keeps both files apart by run number.
        TestWorld world;
        HeadlessBackend backend;
        world.engine.SetBackend(backend);
        Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
        camera.GetTransform().SetPosition({0, 3, -6});
        camera.GetTransform().LookAt({0, 0, 0});
        GameObject::Create("Box").AddComponent<MeshRenderer>().Mesh = PrimitiveMesh::Wedge;
        Canvas& canvas = MakeCanvas();
        MakeImage(canvas.GetGameObject(), {100, 100, 300, 200}).Color = Color(0, 0.7f, 0.3f);
        Text& text = GameObject::Create("Label", &canvas.GetGameObject()).AddComponent<Text>();
        Place(text.GetGameObject(), {100, 400, 800, 100});
        text.SetText("Siren City 12.3K");
        const std::filesystem::path file = folder / ("shot" + std::to_string(run) + ".png");
        auto& presenter = world.engine.System<FramePresenter>();
        presenter.RequestScreenshot(file, 3);
        world.RunFrames(3);
        // The file is read only once the request is done; otherwise the comparison could be made
        // on a picture not yet written.
        ASSERT_FALSE(presenter.ScreenshotPending());
        std::ifstream in(file, std::ios::binary);
        files[run].assign(std::istreambuf_iterator<char>(in), {});
    }
    // Two files that could not be read would both be empty and compare equal, so the size is
    // checked first.
    EXPECT_GT(files[0].size(), 1000u);
    EXPECT_EQ(files[0], files[1]);
}

TEST(HeadlessScreenshot, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    TestWorld world;
    auto& presenter = world.engine.System<FramePresenter>();
    presenter.RequestScreenshot("/no/such/folder/shot.png", std::nullopt);
    // Caught by hand because the message matters as well as the type: it has to name the path.
    // Returning without an exception is reported as a failure.
    try {
        presenter.SaveNow();
        ADD_FAILURE() << "wrote nowhere";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/folder/shot.png"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::testing
