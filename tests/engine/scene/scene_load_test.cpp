/*
 * Checks asynchronous scene loading by stepping a test world a set number of frames and looking at
 * what has happened by then. The fixture registers three scenes, each building one root with a
 * Probe, so the shared journal shows which callbacks ran and in what order. A test asks for a
 * load, runs frames, then reads the load's state, the loaded scenes and the journal. Objects that
 * a load may destroy are watched through Ref, since a plain reference to them would dangle.
 */
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {};

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (Scene* s : SceneManager::Current().LoadedScenes())
        names.push_back(s->Name());
    return names;
}

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        auto& scenes = world.engine.GetScenes();
        for (const char* name : {"Boot", "Level1", "Level2"}) {
            // The builder runs later, when the scene is loaded, so it captures the name by value;
            // the pointer stays good because it points to a string literal.
            scenes.Register(name, [this, name](Scene&) {
                auto& root = GameObject::Create(std::string(name) + "Root");
                AddProbe(root, journal);
            });
        }
    }

    std::vector<std::string> journal;  // outlives the world, whose teardown writes to it
    TestWorld world;
};

class Asker : public Component {
public:
    std::shared_ptr<const SceneLoad> load;

protected:
    void Update() override {
        // Update runs every frame, so without this check a second frame would ask for another load
        // and overwrite the one under test.
        if (!load)
            load = Scenes::LoadAsync("Boot");
    }
};

TEST_F(SceneLoading, LoadAskedForDuringAFrameCompletesAtTheEndOfTheNextOne) {
    auto& asker = GameObject::Create("asker").AddComponent<Asker>();
    Ref<Asker> askerRef(&asker);
    world.RunFrames(1);
    // Copied out of the component now, because the load destroys the asker with its scene and the
    // result must still be readable afterwards.
    const auto load = asker.load;
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->IsDone()) << "never in the frame it was asked for";
    EXPECT_TRUE(journal.empty());
    world.RunFrames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Error().empty());
    EXPECT_FALSE(askerRef) << "the single load replaced the scene it was asked from";
    EXPECT_THAT(SceneNames(), ElementsAre("Boot"));
    EXPECT_EQ(Scenes::ActiveScene().Name(), "Boot");
    EXPECT_THAT(journal, ElementsAre("BootRoot.Awake", "BootRoot.OnEnable"));
}

TEST_F(SceneLoading, LoadAskedForBetweenFramesCompletesAtTheEndOfTheNextOne) {
    auto load = Scenes::LoadAsync("Boot");
    EXPECT_FALSE(load->IsDone());
    world.RunFrames(1);
    EXPECT_TRUE(load->IsDone());
}

TEST_F(SceneLoading, SingleLoadReplacesScenesButKeepsMarkedObjects) {
    Scenes::LoadAsync("Boot");
    world.RunFrames(1);
    auto& keeper = GameObject::Create("keeper");
    auto& keptChild = GameObject::Create("keptChild", &keeper);
    GameObject::KeepAcrossSceneLoads(keptChild);  // the whole root goes
    Ref<GameObject> keeperRef(&keeper), bootRoot(Scenes::ActiveScene().Roots().front());

    Scenes::LoadAsync("Level1", LoadSceneMode::Additive);
    world.RunFrames(1);
    EXPECT_THAT(SceneNames(), ElementsAre("Boot", "Level1", "KeepAcrossSceneLoads"));
    EXPECT_EQ(Scenes::ActiveScene().Name(), "Boot") << "an additive load leaves the active scene";

    // Level1Root arrived at the end of the previous frame and gets its Start in this one. Clearing
    // the journal afterwards leaves only the frame of the next load in it.
    world.RunFrames(1);
    journal.clear();
    Scenes::LoadAsync("Level2");
    world.RunFrames(1);
    EXPECT_THAT(SceneNames(), ElementsAre("Level2", "KeepAcrossSceneLoads"));
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(bootRoot);
    // The frame plays out in full in the old scenes first. Then each old root is disabled and
    // destroyed in turn, and only after that does the new root wake.
    EXPECT_THAT(journal,
                ElementsAre("BootRoot.Update", "Level1Root.Update", "BootRoot.LateUpdate",
                            "Level1Root.LateUpdate", "BootRoot.OnDisable", "BootRoot.OnDestroy",
                            "Level1Root.OnDisable", "Level1Root.OnDestroy", "Level2Root.Awake",
                            "Level2Root.OnEnable"));
    // Objects made at run time go to the active scene, the one just loaded.
    EXPECT_EQ(&GameObject::Create("late").GetScene(), &Scenes::ActiveScene());
}

// Notes, as it is disabled, whether another object is going away too.
class Looker : public Component {
public:
    Looker(Ref<GameObject> other, std::optional<bool>& answer) : _other(other), _answer(answer) {}

protected:
    // A Ref that has already gone empty gives false here, so true means the other object still
    // exists and is already marked. An answer left unset means this callback did not run.
    void OnDisable() override { _answer = _other && _other->IsBeingDestroyed(); }

private:
    Ref<GameObject> _other;
    std::optional<bool>& _answer;
};

TEST_F(SceneLoading, EveryObjectOfAnUnloadedSceneIsMarkedBeforeTheFirstCallback) {
    Scenes::LoadAsync("Boot");
    world.RunFrames(1);
    // The Looker holds a reference to this local, so it has to be destroyed before the test
    // returns; the load of Level1 sees to that.
    std::optional<bool> answer;
    auto& first = GameObject::Create("first");
    auto& second = GameObject::Create("second");
    first.AddComponent<Looker>(Ref<GameObject>(&second), answer);
    Scenes::LoadAsync("Level1");
    world.RunFrames(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer) << "the later root was not yet marked when the first one heard";
}

TEST_F(SceneLoading, UnknownSceneIsRefusedWhenAskedFor) {
    EXPECT_THROW(Scenes::LoadAsync("Level3"), std::runtime_error);
}

TEST_F(SceneLoading, SceneThatFailsToBuildIsDroppedWithoutWakingAnything) {
    world.engine.GetScenes().Register("Broken", [this](Scene&) {
        // Made before the throw, so that there is a half-built object to drop.
        AddProbe(GameObject::Create("half"), journal);
        throw std::runtime_error("bad content");
    });
    LogCapture log;
    auto load = Scenes::LoadAsync("Broken");
    // The load ends in the first frame; the second would let a left-over Probe write to the
    // journal.
    world.RunFrames(2);
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(load->Error(), "bad content");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Scenes::FindObjectOfType<Probe>(true), nullptr);
    EXPECT_THAT(log.Texts(), ElementsAre("loading scene 'Broken' failed: bad content"));
    // Nothing is asserted after this: the frame just has to run normally with a new object in it.
    GameObject::Create("after").AddComponent<Marker>();
    world.RunFrames(1);
}

}  // namespace
}  // namespace engine::testing
