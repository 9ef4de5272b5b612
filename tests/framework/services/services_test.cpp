/*
 * Checks the loading screen's fades, scene loading, and what services do when a dependency is
 * null. Fades and loads report back through a callback, so the tests record whether and when it
 * ran while they advance a TestWorld by game time or by frames. An error that ends the start is
 * read from the engine's StopError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/test_world.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/game_states_provider.h"
#include "framework/services/joystick.h"
#include "framework/services/loading_screen.h"
#include "framework/services/object_pool_service.h"
#include "framework/services/resource_provider.h"
#include "framework/services/scene_loader.h"
#include "framework/services/total_playtime_counter.h"
#include "framework/services/world_ui_service.h"
#include "framework/state_machine/game_state_machine.h"

namespace kelvo {
namespace {

using engine::testing::TestWorld;

class Cover : public ::testing::Test {
protected:
    Cover() {
        auto& object = engine::GameObject::Create("LoadingScreen");
        // The group is added first because the screen's constructor takes a reference to it.
        group = &object.AddComponent<engine::CanvasGroup>();
        screen = &object.AddComponent<LoadingScreen>(engine::Ref<engine::CanvasGroup>(group));
    }
    // As a member the world exists before the constructor body creates objects in it; group and
    // screen only point at components of those objects.
    TestWorld world;
    engine::CanvasGroup* group;
    LoadingScreen* screen;
};

TEST_F(Cover, ALaterFadeReplacesAnEarlierOneWhoseActionNeverRuns) {
    group->SetAlpha(0);
    bool shown = false;
    // -1 means the action has not run, so the lower bound below also fails if it never does.
    double hiddenAfter = -1;
    float alphaWhenHidden = -1;
    screen->Show([&] { shown = true; });
    // 0.2 s is less than the 0.5 s fade, so the show is still under way when the hide begins.
    world.Advance(0.2);
    // Measured from the hide, so the 0.2 s already spent on the show does not count.
    const double hideAt = engine::Time::TimeSinceStart();
    screen->Hide([&] {
        hiddenAfter = engine::Time::TimeSinceStart() - hideAt;
        alphaWhenHidden = group->Alpha();
    });
    world.Advance(2);
    EXPECT_FALSE(shown);
    // Its steps count 0.5 s down, then it waits the frame after the last one.
    EXPECT_GE(hiddenAfter, 0.5 - 1e-9) << "a fade takes 0.5 s of game time";
    // 0.5 s is 45.5 frames of 1/91 s: rounding up to a whole frame and waiting one more stays
    // within two frames of the nominal time.
    EXPECT_LE(hiddenAfter, 0.5 + 2.0 / 91);
    EXPECT_EQ(alphaWhenHidden, 0.0f) << "exactly the target";
}

TEST_F(Cover, ShowingAnOpaqueCoverStillTakesTheWholeFade) {
    // The alpha already equals the target, so only the time taken can show that the fade was not
    // skipped.
    group->SetAlpha(1);
    double shownAfter = -1;
    const double start = engine::Time::TimeSinceStart();
    screen->Show([&] { shownAfter = engine::Time::TimeSinceStart() - start; });
    // 0.45 s is still inside the fade; the further 0.2 s makes 0.65 s, past the latest allowed end
    // of about 0.522 s.
    world.Advance(0.45);
    EXPECT_LT(shownAfter, 0);
    world.Advance(0.2);
    EXPECT_GE(shownAfter, 0.5 - 1e-9);
    EXPECT_LE(shownAfter, 0.5 + 2.0 / 91);
    EXPECT_EQ(group->Alpha(), 1.0f);
}

// Without its cover nothing can load behind it: a fade that something waits for ends the start.
TEST_F(Cover, AFadeWithoutItsCoverEndsTheStartIfAnActionWaitsOnIt) {
    // The first screen sits on the same object as the group and goes with it, so a second one is
    // made on an object of its own with an empty reference.
    engine::GameObject::Destroy(group->GetGameObject());
    world.RunFrames(1);
    screen = &engine::GameObject::Create("Screen").AddComponent<LoadingScreen>(
        engine::Ref<engine::CanvasGroup>());
    // The hide without an action comes first, while StopError is still empty; after the failing
    // show it could no longer prove anything.
    screen->Hide(nullptr);
    EXPECT_FALSE(world.engine.StopError()) << "nothing waits on a plain hide";
    bool loaded = false;
    screen->Show([&] { loaded = true; });
    world.Advance(1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(world.engine.StopError(),
              "Scenes/Untitled.json: object 'Screen', component LoadingScreen: field "
              "_canvasGroup: the cover is missing");
}

class Loads : public ::testing::Test {
protected:
    Loads() {
        // Scenes are registered as functions that build them, so these tests need no scene files.
        world.engine.GetScenes().Register(
            "Level1", [](engine::Scene&) { engine::GameObject::Create("City"); });
        world.engine.GetScenes().Register("Overlay", [](engine::Scene&) {});
        runner = &engine::GameObject::Create("Runner").AddComponent<CoroutineRunner>();
        // Called by hand because no container injects the runner here.
        runner->Construct();
    }
    TestWorld world;
    CoroutineRunner* runner;
};

TEST_F(Loads, ASingleLoadCompletesEvenThoughItReplacesTheSceneThatAskedForIt) {
    auto& asker = engine::GameObject::Create("Asker");
    // A Ref reads as false once its object is destroyed, which is how the test sees that the old
    // scene went.
    engine::Ref<engine::GameObject> askerRef(&asker);
    SceneLoader loader(runner);
    int completed = 0;
    loader.LoadSceneAsync("Level1", [&] { ++completed; });
    world.RunFrames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(askerRef) << "its scene was replaced";
    EXPECT_EQ(engine::Scenes::ActiveScene().Name(), "Level1");

    // The same loader and runner serve again after the replacement, so this load also shows that
    // both still work.
    loader.LoadAdditiveSceneAsync("Overlay", nullptr);  // no action: fine
    world.RunFrames(3);
    // Found by name and not through ActiveScene, since an additive scene is loaded beside the
    // active one.
    EXPECT_NE(engine::SceneManager::Current().FindScene("Overlay"), nullptr);
}

// A scene the game goes on to that is missing or does not build leaves it nothing to go on
// with: the start ends, naming the scene and the fault, and what waited for it never runs.
TEST(SceneLoads, AMissingOrBrokenSceneEndsTheStart) {
    const struct {
        const char* scene;
        bool additive;
        const char* error;
    } cases[] = {
        {"Nowhere", false,
         "loading scene 'Nowhere' failed: there is no scene file Scenes/Nowhere.json"},
        {"Broken", false,
         "loading scene 'Broken' failed: Scenes/Broken.json:3: object 'City': unknown class "
         "'Levle'"},
        {"Broken", true,
         "loading scene 'Broken' failed: Scenes/Broken.json:3: object 'City': unknown class "
         "'Levle'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.additive ? " additive" : ""));
        // Each case gets a world of its own, because StopError belongs to the engine and one
        // case's error would otherwise still be there in the next.
        TestWorld world;
        // Only 'Broken' is registered. 'Nowhere' has no builder, so its error is about the absent
        // scene file, while the text thrown here comes back after the "loading scene 'Broken'
        // failed: " prefix.
        world.engine.GetScenes().Register("Broken", [](engine::Scene&) {
            throw std::runtime_error("Scenes/Broken.json:3: object 'City': unknown class 'Levle'");
        });
        auto& runner = engine::GameObject::Create("Runner").AddComponent<CoroutineRunner>();
        runner.Construct();
        SceneLoader loader(&runner);
        bool completed = false;
        if (c.additive)
            loader.LoadAdditiveSceneAsync(c.scene, [&] { completed = true; });
        else
            loader.LoadSceneAsync(c.scene, [&] { completed = true; });
        world.RunFrames(3);
        EXPECT_FALSE(completed);
        EXPECT_EQ(world.engine.StopError(), c.error);
    }
}

TEST_F(Loads, StoppingTheRunnersRoutinesDropsTheAction) {
    SceneLoader loader(runner);
    bool completed = false;
    loader.LoadSceneAsync("Level1", [&] { completed = true; });
    // Stopped before a frame has run: the load has already been requested, and only the routine
    // that would wait for it and call the action is dropped.
    runner->StopAllCoroutines();
    world.RunFrames(3);
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine::Scenes::ActiveScene().Name(), "Level1") << "the load itself still happens";
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The container passes what is not registered as null; a service that cannot do without it
// says so at construction, naming itself and the missing type.
TEST(Services, ANullDependencyIsANamedErrorAtConstruction) {
    TestWorld world;
    DependencyContainer container;
    ResourceProvider resources;
    struct Case {
        const char* expected;
        std::function<void()> make;
    };
    // Each row passes null for the type it names. ObjectPoolService appears twice, with one
    // argument null each time, so both of its checks are reached.
    const Case cases[] = {
        {"SceneLoader needs an ICoroutineRunner", [] { SceneLoader s(nullptr); }},
        {"MonoFactory needs an IDependencyContainer", [] { MonoFactory f(nullptr); }},
        {"ResourcesGameStatesProvider needs an IResourceProvider",
         [] { ResourcesGameStatesProvider p(nullptr); }},
        {"ObjectPoolService needs an IResourceProvider",
         [&] { ObjectPoolService s(nullptr, &container); }},
        {"ObjectPoolService needs an IDependencyContainer",
         [&] { ObjectPoolService s(&resources, nullptr); }},
        {"WorldUIService needs an IMonoFactory", [&] { WorldUIService s(nullptr, &resources); }},
        {"AudioPlayer needs an ICoroutineRunner", [&] { AudioPlayer a(&resources, nullptr); }},
        {"TotalPlaytimeCounter needs an ICoroutineRunner", [] { TotalPlaytimeCounter c(nullptr); }},
        {"JoystickService needs an IResourceProvider", [] { JoystickService j(nullptr); }},
        {"GameStateMachine needs an IDependencyContainer", [] { GameStateMachine m(nullptr, {}); }},
        {"Game needs an IGameStateMachine", [&] { Game g(&container, nullptr); }},
    };
    for (const Case& c : cases) {
        try {
            c.make();
            // Reached only when the constructor accepted the null.
            ADD_FAILURE() << c.expected << ": made without it";
        } catch (const MissingDependencyError& e) {
            // Only the start of the message is compared, so the rest of its wording may change. An
            // exception of another type is not caught here and fails the test.
            EXPECT_THAT(e.what(), ::testing::StartsWith(c.expected));
        }
    }
}

}  // namespace
}  // namespace kelvo
