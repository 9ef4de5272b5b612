/*
 * Runs frames of a TestWorld's engine and checks what the frame loop promises to the code it
 * calls. The steps of a frame must come in a fixed order, an exception from a callback must end up
 * in the log instead of ending the frame, and hooks may be changed while their own stage runs.
 * Callbacks write into local vectors and flags, which the tests read once RunFrames has returned.
 * The last test checks that a second Engine cannot be built beside a live one.
 */
#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/task/task.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Leaves a mark at each callback. Its object destroys itself in the first LateUpdate, so a single
// frame is enough to see OnDestroy as well.
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& steps) : _steps(steps) {}
    Routine Waits() {
        co_await NextFrame{};
        _steps.push_back("routine");
    }

protected:
    void Start() override { _steps.push_back("Start"); }
    void Update() override { _steps.push_back("Update"); }
    void LateUpdate() override {
        _steps.push_back("LateUpdate");
        GameObject::Destroy(GetGameObject());
    }
    void OnDestroy() override { _steps.push_back("OnDestroy"); }

private:
    std::vector<std::string>& _steps;
};

TEST(Frame, RunsItsStepsInTheDocumentedOrder) {
    // Declared before the world and so destroyed after it: the recorder and the hooks keep
    // references to it.
    std::vector<std::string> steps;
    TestWorld world;
    Engine& engine = world.engine;
    engine.GetScenes().Register("Next", [&](Scene&) { steps.push_back("scene load"); });
    // The hooks go in against the order of their stages, so the expected order cannot come from
    // registration.
    engine.AddStageHook(FrameStage::Render, [&] { steps.push_back("render"); });
    engine.AddStageHook(FrameStage::Physics, [&] { steps.push_back("physics"); });
    engine.AddStageHook(FrameStage::Tweens, [&] { steps.push_back("tweens"); });
    engine.AddStageHook(FrameStage::Input, [&] { steps.push_back("input"); });

    auto& recorder = GameObject::Create("r").AddComponent<Recorder>(steps);
    // Started before the frame, the routine waits at NextFrame and resumes in the frame below,
    // between Update and the tweens.
    recorder.StartCoroutine(recorder.Waits());
    Task::Completed().ContinueOnMainThread([&](const Task&) { steps.push_back("continuation"); });
    Scenes::LoadAsync("Next", LoadSceneMode::Additive);
    world.RunFrames(1);
    EXPECT_THAT(steps, ElementsAre("continuation", "input", "Start", "Update", "routine", "tweens",
                                   "physics", "LateUpdate", "OnDestroy", "scene load", "render"));
}

// Whatever the code of others throws - here not even a std::exception - is logged with what
// failed, and the frame goes on to its end.
TEST(Frame, AFailureOfAnyKindInOthersCodeIsLoggedAndTheFrameGoesOn) {
    // plant sets up something that throws during the next frame, not while planting; logged is the
    // whole text expected for it.
    struct Case {
        const char* name;
        std::function<void(Engine&)> plant;
        const char* logged;
    };
    const Case cases[] = {
        {"continuation",
         [](Engine&) {
             Task::Completed().ContinueOnMainThread([](const Task&) { throw 7; });
         },
         "a continuation failed: unknown error"},
        {"trigger callback",
         [](Engine&) {
             struct Thrower : Component, ITriggerListener {
                 void OnTriggerEnter(Collider&) override { throw 7; }
                 void OnTriggerExit(Collider&) override {}
             };
             // Neither object is given a position, so the two spheres lie on each other and meet
             // in the first frame.
             GameObject& zone = GameObject::Create("Zone");
             zone.AddComponent<Thrower>();
             zone.AddComponent<SphereCollider>().IsTrigger = true;
             GameObject::Create("Car").AddComponent<SphereCollider>();
         },
         "OnTriggerEnter of 'Zone' failed: unknown error"},
        {"scene builder",
         [](Engine& engine) {
             engine.GetScenes().Register("Broken", [](Scene&) { throw 7; });
             Scenes::LoadAsync("Broken", LoadSceneMode::Additive);
         },
         "loading scene 'Broken' failed: unknown error"},
        {"component callback",
         [](Engine&) {
             struct Thrower : Component {
                 void Update() override { throw 7; }
             };
             GameObject::Create("Thrower").AddComponent<Thrower>();
         },
         "Update of 'Thrower' failed: unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a message from an earlier case cannot satisfy the check.
        LogCapture log;
        TestWorld world;
        c.plant(world.engine);
        bool continued = false;
        // Queued after plant: in the first case it stands behind the throwing continuation and
        // shows that the rest of the queue is kept.
        Task::Completed().ContinueOnMainThread([&](const Task&) { continued = true; });
        bool rendered = false;
        world.engine.AddStageHook(FrameStage::Render, [&] { rendered = true; });
        EXPECT_NO_THROW(world.RunFrames(1));
        EXPECT_TRUE(continued) << "the continuations after it still ran";
        EXPECT_TRUE(rendered) << "the frame ran to its end";
        EXPECT_THAT(log.Texts(), Contains(c.logged));
    }
}

TEST(Frame, HooksAddedOrRemovedDuringAStageTakeEffectSafely) {
    TestWorld world;
    Engine& engine = world.engine;
    std::vector<std::string> calls;
    std::uint64_t second = 0;
    // The hook reads both ids by reference, since they are known only once AddStageHook has
    // returned; both are set before the first frame.
    std::uint64_t first = engine.AddStageHook(FrameStage::Input, [&] {
        calls.push_back("first");
        engine.RemoveStageHook(first);   // itself, while running
        engine.RemoveStageHook(second);  // a later one: skipped at once
        engine.AddStageHook(FrameStage::Input, [&] { calls.push_back("added"); });
    });
    second = engine.AddStageHook(FrameStage::Input, [&] { calls.push_back("second"); });
    world.RunFrames(2);
    // Frame 1 gives "first" and frame 2 gives "added": a hook added during its stage waits for the
    // next frame, otherwise "added" would appear twice.
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(Engine, OnlyOneRunsAtATime) {
    TestWorld world;
    EXPECT_THROW(Engine{}, std::logic_error);
    EXPECT_EQ(&Engine::Current(), &world.engine);
}

}  // namespace
}  // namespace engine::testing
