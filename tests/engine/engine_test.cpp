#include "engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/task/task.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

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
    std::vector<std::string> steps;
    TestWorld world;
    Engine& engine = world.engine;
    engine.GetScenes().Register("Next", [&](Scene&) { steps.push_back("scene load"); });
    engine.AddStageHook(FrameStage::Render, [&] { steps.push_back("render"); });
    engine.AddStageHook(FrameStage::Physics, [&] { steps.push_back("physics"); });
    engine.AddStageHook(FrameStage::Tweens, [&] { steps.push_back("tweens"); });
    engine.AddStageHook(FrameStage::Input, [&] { steps.push_back("input"); });

    auto& recorder = GameObject::Create("r").AddComponent<Recorder>(steps);
    recorder.StartCoroutine(recorder.Waits());
    Task::Completed().ContinueOnMainThread([&](const Task&) { steps.push_back("continuation"); });
    Scenes::LoadAsync("Next", LoadSceneMode::Additive);
    world.RunFrames(1);
    EXPECT_THAT(steps, ElementsAre("continuation", "input", "Start", "Update", "routine", "tweens",
                                   "physics", "LateUpdate", "OnDestroy", "scene load", "render"));
}

TEST(Frame, HooksAddedOrRemovedDuringAStageTakeEffectSafely) {
    TestWorld world;
    Engine& engine = world.engine;
    std::vector<std::string> calls;
    std::uint64_t second = 0;
    std::uint64_t first = engine.AddStageHook(FrameStage::Input, [&] {
        calls.push_back("first");
        engine.RemoveStageHook(first);   // itself, while running
        engine.RemoveStageHook(second);  // a later one: skipped at once
        engine.AddStageHook(FrameStage::Input, [&] { calls.push_back("added"); });
    });
    second = engine.AddStageHook(FrameStage::Input, [&] { calls.push_back("second"); });
    world.RunFrames(2);
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(Engine, OnlyOneRunsAtATime) {
    TestWorld world;
    EXPECT_THROW(Engine{}, std::logic_error);
    EXPECT_EQ(&Engine::Current(), &world.engine);
}

}  // namespace
}  // namespace engine::testing
