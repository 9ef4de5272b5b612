/*
 * Tests the UI elements that WorldUIService puts on a layered canvas over targets in the world:
 * their placing, drawing order, injection, showing and hiding, the off-screen indicator and the
 * spawner. The fixture writes prefabs as JSON, loads them through a ResourceProvider, and lets a
 * container supply the factory and the service. Its canvas has half the screen's resolution, so
 * one canvas unit is two pixels, while positions are compared in pixels. Elements follow their
 * targets and animate as frames run, so a test changes something, runs frames and then reads the
 * result.
 */
#include "framework/services/world_ui_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/content/content_library.h"
#include "engine/engine_classes.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/test_world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_event_system.h"
#include "framework/framework_classes.h"
#include "framework/services/resource_provider.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// An element that wants a service, to show that copies are injected.
class Badge : public WorldUI, public IInjectable {
public:
    // Called through the injection macro below with the container's service, which is kept so a
    // test can compare it with the fixture's.
    void Construct(IWorldUIService* service) { injectedWith = service; }
    KELVO_CONSTRUCT_METHOD(Construct)
    IWorldUIService* injectedWith = nullptr;
};

const engine::ClassRegistry& Classes() {
    // Built on first use and shared by the tests that make a library.
    static const engine::ClassRegistry registry = [] {
        engine::ClassRegistry r;
        siren::testing::RegisterAppClasses(r);
        r.AddComponent<Badge>("Badge");
        return r;
    }();
    return registry;
}

// The canvas's reference is half the 1080 x 1920 screen: a scale factor of 2.
class WorldUi : public ::testing::Test {
protected:
    // A content folder written for the test, read through the container as the level does.
    WorldUi() : library(Written(folder), Classes()) {
        // Set before anything is loaded, since the provider reads its content from the current
        // library.
        engine::ContentLibrary::SetCurrent(&library);
        GameObject& eye = GameObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<engine::Camera>();
        camera->IsMain = true;
        // The container makes a registered type at once, so the order matters: the service needs
        // the factory and the resources to be there already.
        container.RegisterSingle<IResourceProvider>(&resources);
        container.RegisterSingle<IMonoFactory, MonoFactory>();
        container.RegisterSingle<IWorldUIService, WorldUIService>();
        service = container.Single<IWorldUIService>();
    }
    // Clears the global pointer before the library member is destroyed.
    ~WorldUi() override { engine::ContentLibrary::SetCurrent(nullptr); }

    // Runs in the initialiser of library, so the files are on disk before the library is made.
    static const std::filesystem::path& Written(const siren::testing::TempFolder& f) {
        f.Write("Resources/WorldUICanvas.json", R"({"object": {"name": "WorldUICanvas",
            "components": [{"class": "Canvas", "fields": {"ReferenceResolution": [540, 960]}}]}})");
        // At scale 2 the 20-unit side is 40 pixels, and the default offset of 50 units lifts the
        // element 100 pixels above its target.
        f.Write("Resources/Prefabs/Plain.json", R"({"object": {"name": "Plain", "components": [
            {"class": "RectTransform", "fields": {"SizeDelta": [20, 20]}},
            {"class": "Image"},
            {"class": "WorldUI", "fields": {"PositionOffset": [0, 50, 0]}}]}})");
        // The injector names the component to construct by its id, so a copy of this prefab gets
        // its service while it is being made.
        f.Write("Resources/Prefabs/Badge.json", R"({"object": {"name": "Badge", "components": [
            {"class": "Badge", "id": "badge"},
            {"class": "MonoDependencyInjector", "fields": {"ObjectsToConstruct": [{"ref": "badge"}]}}
            ]}})");
        // The indicator object moves and turns, while its child Arrow is the part that is shown
        // and hidden.
        f.Write("Resources/Prefabs/Indicator.json", R"({"object": {"name": "Indicator",
            "components": [{"class": "ScreenIndicator", "fields": {"_container": {"ref": "arrow"},
                "_xLeftPadding": 20, "_xRightPadding": 30, "_yUpPadding": 40, "_yBottomPadding": 50}}],
            "children": [{"name": "Arrow", "id": "arrow", "components": [{"class": "Image"}]}]}})");
        f.Write("Resources/Prefabs/Spawner.json", R"({"object": {"name": "Spawner", "components": [
            {"class": "WorldUISpawner", "id": "spawner", "fields": {"Prefab": "Prefabs/Plain", "Order": 3}},
            {"class": "MonoDependencyInjector", "fields": {"ObjectsToConstruct": [{"ref": "spawner"}]}}
            ]}})");
        return f.Path();
    }

    template <typename T>
    engine::TemplateRef<T> Prefab(const char* path) {
        return resources.Load<T>(path);
    }
    // A target that the camera sees at this screen point and depth.
    engine::Transform& TargetAt(Vector3 screen) {
        GameObject& o = GameObject::Create("Target");
        // Projecting this world point back gives the same screen point, so the tests can state
        // targets in pixels.
        o.GetTransform().SetPosition(camera->ScreenToWorldPoint(screen));
        return o.GetTransform();
    }
    static Vector2 CentreOnScreen(const WorldUI& ui) {
        return ui.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    static std::string LayerOf(const WorldUI& ui) {
        // Each layer is an object named "Order N" with its elements as children; an element
        // without a parent gives an empty string.
        return ui.GetGameObject().Parent() ? ui.GetGameObject().Parent()->Name() : "";
    }

    // Members are destroyed in reverse order, so the container goes before the resources and
    // library that its services use, and the world goes last.
    engine::testing::TestWorld world;
    siren::testing::TempFolder folder{"siren-world-ui"};
    engine::ContentLibrary library;
    engine::Camera* camera;
    ResourceProvider resources;
    DependencyContainer container;
    IWorldUIService* service;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
    // A twentieth of a pixel allows for the rounding in going from screen to world and back.
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
}

TEST(WorldUiCanvas, TheShippedCanvasGetsEightLayersInOrderCoveringIt) {
    engine::testing::TestWorld world;
    // Reads the application's own assets instead of a temporary folder, so this test fails if the
    // shipped canvas file changes its shape.
    engine::ContentLibrary library(SIREN_ASSETS_DIR, Classes());
    engine::ContentLibrary::SetCurrent(&library);
    ResourceProvider resources;
    DependencyContainer container;
    MonoFactory factory(&container);
    WorldUIService service(&factory, &resources);
    const GameObject& canvas = service.Canvas().GetGameObject();
    EXPECT_EQ(canvas.Name(), "WorldUICanvas");
    // An assertion that stops the test, because the loop below reads children 0 to 7.
    ASSERT_EQ(canvas.ChildCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        const GameObject& layer = canvas.Child(static_cast<std::size_t>(i));
        EXPECT_EQ(layer.Name(), "Order " + std::to_string(i));
        EXPECT_EQ(&service.Layer(i).GetGameObject(), &layer);
        // No shift, no scaling and the canvas's own rectangle: a position means the same on each
        // layer, and moving an element between layers needs no correction.
        EXPECT_EQ(service.Layer(i).AnchoredPosition(), Vector2::Zero());
        EXPECT_EQ(layer.GetTransform().LocalScale(), Vector3::One());
        EXPECT_EQ(service.Layer(i).Rect(), service.Canvas().Rect());
    }
    // This test does not use the fixture, so it has to clear the current library itself before the
    // local one goes.
    engine::ContentLibrary::SetCurrent(nullptr);
}

TEST_F(WorldUi, AnElementFollowsItsTargetsScreenPointPlusTheScaledOffset) {
    struct Case {
        const char* what;
        Vector3 target;  // screen point and depth
        Vector3 offset;
        bool clamp;
        Vector2 expected;
        // Has a default so that most rows can leave it out.
        bool keepInsideWidth = false;  // the element is 40 pixels wide at scale 2
    };
    // Clamping acts on the target's point and the offset is added afterwards: (1500, 2500) becomes
    // (1080, 1920), then 5 units at scale 2 add 10 pixels, giving (1090, 1930), outside the
    // screen. Keeping inside the width comes last and leaves room for half of the 40 pixels, so x
    // stays between 20 and 1060: 1060 + 20 = 1080 is brought back to 1060.
    const Case cases[] = {
        {"offset (0, 50) at scale 2", {100, 200, 10}, {0, 50, 0}, false, {100, 300}},
        {"offset (-10, 0) at scale 2", {100, 200, 10}, {-10, 0, 0}, false, {80, 200}},
        {"off the left edge, unclamped", {-60, 200, 10}, {}, false, {-60, 200}},
        {"off the left edge, clamped", {-60, 200, 10}, {}, true, {0, 200}},
        {"on the left edge, clamped", {0, 200, 10}, {}, true, {0, 200}},
        {"above and right, clamped, then offset", {1500, 2500, 10}, {5, 5, 0}, true, {1090, 1930}},
        {"kept inside on the left", {5, 200, 10}, {}, false, {20, 200}, true},
        {"kept inside on the right, after the offset", {1060, 200, 10}, {10, 0, 0}, false,
         {1060, 200}, true},
        {"inside already", {500, 200, 10}, {}, false, {500, 200}, true},
        {"kept inside across, but not up or down", {-300, -100, 10}, {}, false, {20, -100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldUI& ui =
            service->CreateWorldUI(Prefab<WorldUI>("Prefabs/Plain"), &TargetAt(c.target), 2);
        // Set after creation, replacing the prefab's offset of 50; the next frame uses the new
        // values.
        ui.PositionOffset = c.offset;
        ui.ClampPosition = c.clamp;
        ui.KeepInsideScreenWidth = c.keepInsideWidth;
        world.RunFrames(1);
        ExpectNear(CentreOnScreen(ui), c.expected);
        GameObject::Destroy(ui.GetGameObject());
    }
}

TEST_F(WorldUi, ATargetThatMovesIsFollowedAndOneThatGoesIsNot) {
    engine::Transform& target = TargetAt({300, 400, 10});
    WorldUI& ui = service->CreateWorldUI(Prefab<WorldUI>("Prefabs/Plain"), &target, 2);
    // Without the prefab's offset the element's centre should lie exactly on the target's point.
    ui.PositionOffset = {};
    world.RunFrames(1);
    ExpectNear(CentreOnScreen(ui), {300, 400});
    // The depth changes from 10 to 20 as well, and only the projected point may matter.
    target.SetPosition(camera->ScreenToWorldPoint({700, 900, 20}));
    world.RunFrames(1);
    ExpectNear(CentreOnScreen(ui), {700, 900});

    // The element outlives its target: it stays at the last point and is not moved any more.
    GameObject::Destroy(target.GetGameObject());
    world.RunFrames(2);
    ExpectNear(CentreOnScreen(ui), {700, 900});
}

TEST_F(WorldUi, PlacingKeepsTheElementWhereItIsAndAnUnplacedElementIsNotMoved) {
    GameObject& loose = GameObject::Create("Loose");
    auto& rect = loose.AddComponent<engine::RectTransform>();
    // Measured from the screen's centre at one pixel per unit: 540 - 200 = 340 and 960 + 300 =
    // 1260.
    rect.SetAnchoredPosition({-200, 300});  // screen pixels: it is on no canvas yet
    WorldUI& ui = loose.AddComponent<WorldUI>();
    ui.WorldTarget = &TargetAt({100, 100, 10});
    world.RunFrames(1);
    SCOPED_TRACE("no canvas: not positioned");
    ExpectNear(CentreOnScreen(ui), {340, 1260});

    // On the canvas the same spot is (-100, 150) units from the centre, so placing has to convert
    // the position; keeping the old numbers would shift the element.
    service->SetToWorldUICanvas(ui, nullptr, 6);
    EXPECT_EQ(LayerOf(ui), "Order 6");
    EXPECT_EQ(ui.Canvas.Get(), &service->Canvas());
    ExpectNear(CentreOnScreen(ui), {340, 1260});
    // The null target has replaced the one set above; had that one stayed, this frame would move
    // the element to (100, 100).
    world.RunFrames(1);
    ExpectNear(CentreOnScreen(ui), {340, 1260});  // no target: stays put

    engine::Transform& target = TargetAt({100, 100, 10});
    // An element that is already placed can be placed again, which changes both its layer and its
    // target.
    service->SetToWorldUICanvas(ui, &target, 0);
    EXPECT_EQ(LayerOf(ui), "Order 0");
    EXPECT_EQ(ui.WorldTarget.Get(), &target);
    world.RunFrames(1);
    ExpectNear(CentreOnScreen(ui), {100, 100});
}

TEST_F(WorldUi, AHigherLayerDrawsOverALowerOneWhicheverWasMadeFirst) {
    engine::Transform& target = TargetAt({540, 960, 10});
    // Both orders of creation are tried, since with one alone the later element might be on top
    // just for being later.
    for (const bool topFirst : {true, false}) {
        SCOPED_TRACE(topFirst ? "top made first" : "bottom made first");
        const auto prefab = Prefab<WorldUI>("Prefabs/Plain");
        WorldUI& first = service->CreateWorldUI(prefab, &target, topFirst ? 7 : 0);
        WorldUI& second = service->CreateWorldUI(prefab, &target, topFirst ? 0 : 7);
        world.RunFrames(1);
        const WorldUI& top = topFirst ? first : second;
        ExpectNear(CentreOnScreen(first), CentreOnScreen(second));
        // The elements sit 50 units, or 100 pixels, above the target at 960, so the ray goes
        // through both at 1060 and returns the one drawn on top.
        EXPECT_EQ(engine::UiEventSystem::Current().Raycast({540, 1060}),
                  top.GetComponent<engine::Image>());
        GameObject::Destroy(first.GetGameObject());
        GameObject::Destroy(second.GetGameObject());
        // Lets the destroyed pair go before the next round casts its ray at the same point.
        world.RunFrames(1);
    }
}

TEST_F(WorldUi, CopiesAreInjectedAndAnOrderOutsideTheLayersMakesNothing) {
    // A null target is allowed: the element is simply placed on its layer.
    Badge& badge = service->CreateWorldUI(Prefab<Badge>("Prefabs/Badge"), nullptr, 4);
    EXPECT_EQ(badge.injectedWith, service);
    EXPECT_EQ(LayerOf(badge), "Order 4");

    // Counted beforehand, because a copy made before the order is checked would be left behind in
    // the scene as an extra root.
    const std::size_t roots = world.engine.GetScenes().ActiveScene().RootCount();
    // The values just outside the valid orders 0 to 7.
    for (const int order : {-1, 8}) {
        SCOPED_TRACE(order);
        EXPECT_THROW(service->CreateWorldUI(Prefab<Badge>("Prefabs/Badge"), nullptr, order),
                     std::out_of_range);
        EXPECT_THROW(service->SetToWorldUICanvas(badge, nullptr, order), std::out_of_range);
    }
    EXPECT_EQ(world.engine.GetScenes().ActiveScene().RootCount(), roots);
    // The refused moves must leave an element that was already placed on its old layer.
    EXPECT_EQ(LayerOf(badge), "Order 4");
}

TEST_F(WorldUi, ShowAndHideAnimateTheScaleAndAHideCutShortNeverDeactivates) {
    WorldUI& ui = service->CreateWorldUI(Prefab<WorldUI>("Prefabs/Plain"), nullptr, 1);
    world.RunFrames(1);
    engine::Transform& t = ui.GetTransform();

    ui.Hide();
    // The shrinking is still running after 0.1 s and is over by 0.3 s; the object is deactivated
    // only at its end.
    world.Advance(0.1);
    EXPECT_TRUE(ui.GetGameObject().ActiveSelf());
    world.Advance(0.2);
    EXPECT_FALSE(ui.GetGameObject().ActiveSelf());
    EXPECT_EQ(t.LocalScale(), Vector3::Zero());

    // Showing activates the object at once, before it grows, or there would be nothing to see of
    // the animation.
    ui.Show();
    EXPECT_TRUE(ui.GetGameObject().ActiveSelf());
    EXPECT_EQ(t.LocalScale(), Vector3::Zero()) << "grows from nothing";
    world.Advance(0.1);
    EXPECT_GT(t.LocalScale().x, 0.0f);
    EXPECT_LT(t.LocalScale().x, 1.0f);
    world.Advance(0.2);
    EXPECT_EQ(t.LocalScale(), Vector3::One());

    // Both are called with no frame between them. Show has to stop the hide together with its
    // ending, which would otherwise deactivate the object while it is being shown.
    ui.Hide();
    ui.Show();
    world.Advance(0.5);
    EXPECT_TRUE(ui.GetGameObject().ActiveSelf());
    EXPECT_EQ(t.LocalScale(), Vector3::One());

    // The instant forms are complete when they return, so no frame is run before the checks.
    ui.HideInstantly();
    EXPECT_FALSE(ui.GetGameObject().ActiveSelf());
    ui.ShowInstantly();
    EXPECT_TRUE(ui.GetGameObject().ActiveSelf());
    EXPECT_EQ(t.LocalScale(), Vector3::One());
}

TEST_F(WorldUi, ShowStopsOnlyTheScaleTweenAndAMoveStartedBeforeGoesOn) {
    // Made without a target, so following does not overwrite the position that the move tween
    // sets.
    WorldUI& ui = service->CreateWorldUI(Prefab<WorldUI>("Prefabs/Plain"), nullptr, 1);
    world.RunFrames(1);
    engine::Transform& t = ui.GetTransform();
    t.SetLocalPosition({0, 0, 0});
    engine::Tweens::MoveLocal(t, {100, 0, 0}, 0.2f).SetEase(engine::Ease::Linear);
    // Lasts 1 s and aims at 3, so if it survived Show it would still be changing the scale when it
    // is checked about 0.5 s later.
    engine::Tweens::Scale(t, {3, 3, 3}, 1.0f);
    world.RunFrames(1);
    ui.Show();
    world.Advance(0.5);
    EXPECT_EQ(t.LocalPosition(), Vector3(100, 0, 0)) << "the move went on to its end";
    EXPECT_EQ(t.LocalScale(), Vector3::One()) << "the earlier scale tween was stopped";
}

class Indicator : public WorldUi {
protected:
    Indicator() {
        indicator =
            &service->CreateWorldUI(Prefab<ScreenIndicator>("Prefabs/Indicator"), &target, 3);
        arrow = &indicator->GetGameObject().Child(0);
    }
    void MoveTargetTo(Vector3 screen) { target.SetPosition(camera->ScreenToWorldPoint(screen)); }
    float ArrowScale() const { return arrow->GetTransform().LocalScale().x; }

    // Initialised after the base fixture's constructor, which sets up the camera that TargetAt
    // uses, and before the body above, which passes its address to the service.
    engine::Transform& target = TargetAt({540, 960, 10});
    ScreenIndicator* indicator;
    GameObject* arrow;
};

TEST_F(Indicator, OffScreenItSitsInsideTheMarginsPointingAtTheTarget) {
    struct Case {
        const char* what;
        Vector3 target;
        Vector2 at;
        Vector2 pointing;  // the indicator's up direction on the screen
    };
    // The margins are in screen pixels and are not scaled: right 1080 - 30 = 1050, left 20, top
    // 1920 - 40 = 1880, bottom 50. The other coordinate stays the target's own. A target exactly
    // on the edge, at x = 0, already counts as off screen.
    const Case cases[] = {
        {"right", {1500, 700, 10}, {1050, 700}, {1, 0}},
        {"left", {-100, 700, 10}, {20, 700}, {-1, 0}},
        {"on the left edge", {0, 700, 10}, {20, 700}, {-1, 0}},
        {"above", {540, 2500, 10}, {540, 1880}, {0, 1}},
        {"below", {540, -300, 10}, {540, 50}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with the target on screen, so the arrow is hidden first and must really
        // appear again.
        MoveTargetTo({540, 960, 10});
        world.Advance(0.3);
        // Hidden may mean inactive or merely shrunk to nothing: before its first switch the arrow
        // is only known to have scale 0.
        EXPECT_FALSE(arrow->ActiveSelf() && ArrowScale() > 0) << "hidden while on screen";
        MoveTargetTo(c.target);
        world.Advance(0.3);
        EXPECT_TRUE(arrow->ActiveSelf());
        EXPECT_EQ(ArrowScale(), 1.0f);
        ExpectNear(CentreOnScreen(*indicator), c.at);
        // The picture points along its up direction, so after turning, that vector should lead
        // from the indicator to the target.
        const Vector3 up = indicator->GetTransform().Up();
        ExpectNear({up.x, up.y}, c.pointing);
    }
}

TEST_F(Indicator, ATargetBehindTheCameraIsOffScreenAtItsProjectedPoint) {
    // The camera is at z = -10 and looks towards +z, so z = -20 is behind it.
    target.SetPosition({1, 1, -20});
    world.Advance(0.3);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_EQ(ArrowScale(), 1.0f);
    const Vector3 p = camera->WorldToScreenPoint(target.Position());
    // World x = 1 is right of the axis, yet its projection lands left of the centre at 540. The
    // indicator uses that point as it is.
    ASSERT_LT(p.x, 540) << "the projection itself mirrors a point behind";
    ExpectNear(CentreOnScreen(*indicator), {p.x, p.y});
}

TEST_F(Indicator, ASwitchCutShortByTheNextOneIsStopped) {
    world.Advance(0.3);
    EXPECT_EQ(ArrowScale(), 0.0f) << "starts shrunk";
    MoveTargetTo({1500, 700, 10});
    world.Advance(0.3);
    MoveTargetTo({540, 960, 10});
    // Long enough for the hide to begin but not to finish, so the next switch has to interrupt it.
    world.Advance(0.05);
    EXPECT_TRUE(arrow->ActiveSelf()) << "still shrinking";
    MoveTargetTo({1500, 700, 10});
    world.Advance(0.3);
    EXPECT_TRUE(arrow->ActiveSelf()) << "the stopped hide must not deactivate it";
    EXPECT_EQ(ArrowScale(), 1.0f);

    // A hide that nothing interrupts must still run to its end and deactivate the arrow.
    MoveTargetTo({540, 960, 10});
    world.Advance(0.3);
    EXPECT_FALSE(arrow->ActiveSelf());
}

TEST(IndicatorAngle, CountsCounterClockwiseFromUp) {
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({0, 5}), 0);
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({-5, 0}), 90);
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({5, 0}), -90);
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({0, -5}), 180);
    // Negative zero is tried too, because atan2 gives +180 or -180 for straight down depending on
    // the sign of its zero; both must come out as 180.
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({-0.0f, -5}), 180);
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({3, 3}), -45);
    // A zero vector has no direction and counts as up.
    EXPECT_FLOAT_EQ(ScreenIndicator::AngleFromUp({0, 0}), 0);
}

TEST_F(WorldUi, ASpawnerGivesItsObjectAnElementThatGoesWithIt) {
    auto& factory = *container.Single<IMonoFactory>();
    WorldUISpawner& spawner =
        factory.Instantiate(Prefab<WorldUISpawner>("Prefabs/Spawner"), {}, {});
    // The element already exists at this point, so moving the spawner also tests that it follows:
    // 300 plus the prefab's 100 pixels gives 400.
    spawner.GetTransform().SetPosition(camera->ScreenToWorldPoint({200, 300, 10}));
    // A Ref and not a plain pointer, so it can be asked below whether the element is gone.
    engine::Ref<WorldUI> made = spawner.WorldUI;
    ASSERT_TRUE(made);
    EXPECT_EQ(LayerOf(*made), "Order 3");
    EXPECT_EQ(made->WorldTarget.Get(), &spawner.GetTransform());
    world.RunFrames(1);
    ExpectNear(CentreOnScreen(*made), {200, 400});

    // The element is a child of its canvas layer and not of the spawner, so it does not go with
    // the hierarchy; the spawner has to remove it.
    GameObject::Destroy(spawner.GetGameObject());
    world.RunFrames(1);
    EXPECT_FALSE(made);
}

}  // namespace
}  // namespace kelvo
