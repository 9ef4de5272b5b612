/*
 * Checks the order and timing of component callbacks from creation to destruction. Probes write
 * each callback to a journal, and Hook components run test code from inside a callback, so objects
 * can be made, switched off or destroyed in the middle of a frame. Creating and activating call
 * Awake and OnEnable at once, Start and the updates come with a frame, and Destroy takes effect at
 * the frame's end. The tests often run one frame and clear the journal first, so that Start does
 * not mix with what they compare.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

// Runs an action from inside one of its callbacks.
class Hook : public Component {
public:
    // The two update actions are used up by their first run, while the other three stay set and
    // run whenever their callback comes.
    std::function<void()> onUpdate, onLateUpdate, onStart, onEnable, onDestroy;

protected:
    void Start() override {
        if (onStart)
            onStart();
    }
    void Update() override {
        // Update comes every frame, so the action is taken out before it is called; otherwise a
        // test that makes an object here would make another one in the next frame.
        if (onUpdate)
            std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override {
        if (onLateUpdate)
            std::exchange(onLateUpdate, nullptr)();
    }
    void OnEnable() override {
        if (onEnable)
            onEnable();
    }
    void OnDestroy() override {
        if (onDestroy)
            onDestroy();
    }
};

TEST(Lifecycle, ObjectMadeBetweenFramesRunsEveryCallbackInOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& obj = GameObject::Create("a");
    AddProbe(obj, j);
    EXPECT_THAT(j, ElementsAre("a.Awake", "a.OnEnable")) << "created and enabled at once";
    j.clear();
    // Two frames show that Start comes once, before the first Update, while the other two
    // callbacks repeat.
    world.RunFrames(2);
    EXPECT_THAT(j, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"));
    j.clear();
    GameObject::Destroy(obj);
    EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
    // An object marked for destruction still gets its updates in this last frame; OnDisable and
    // OnDestroy follow them.
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
}

// Objects made from inside a callback: created at once, started next frame, not updated in the
// frame that made them.
TEST(Lifecycle, ObjectsMadeDuringAFrameStartNextFrame) {
    struct Case {
        const char* when;
        // Puts the given action into the hook's slot for the callback that the case is about.
        std::function<void(Hook&, std::function<void()>)> install;
    };
    const Case cases[] = {
        {"Update", [](Hook& h, std::function<void()> f) { h.onUpdate = std::move(f); }},
        {"LateUpdate", [](Hook& h, std::function<void()> f) { h.onLateUpdate = std::move(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Journal j;
        TestWorld world;
        auto& maker = GameObject::Create("maker").AddComponent<Hook>();
        // Lets the maker start first, so that the frame under test is an ordinary one for it.
        world.RunFrames(1);
        c.install(maker, [&] {
            AddProbe(GameObject::Create("made"), j);
            // The mark comes after the two wake callbacks in the journal, which shows that they
            // run inside AddProbe and not later in the frame.
            j.push_back("--made--");
        });
        world.RunFrames(1);
        EXPECT_THAT(j, ElementsAre("made.Awake", "made.OnEnable", "--made--"));
        j.clear();
        world.RunFrames(1);
        EXPECT_THAT(j, ElementsAre("made.Start", "made.Update", "made.LateUpdate"));
    }
}

TEST(Lifecycle, ObjectsEnabledByAStartStartTheSameFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& hook = GameObject::Create("first").AddComponent<Hook>();
    // Unlike an object made in Update or LateUpdate, this one exists before the frame's updates
    // begin, so it is started and updated in the same frame.
    hook.onStart = [&] { AddProbe(GameObject::Create("second"), j); };
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("second.Awake", "second.OnEnable", "second.Start", "second.Update",
                               "second.LateUpdate"));
}

TEST(Lifecycle, InactiveObjectSleepsUntilActivatedAndWakesOnce) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& obj = GameObject::Create("a");
    // Switched off before the probe is added; on an active object AddProbe would wake the probe at
    // once.
    obj.SetActive(false);
    AddProbe(obj, j);
    world.RunFrames(1);
    EXPECT_TRUE(j.empty());

    obj.SetActive(true);
    world.RunFrames(1);
    obj.SetActive(false);
    world.RunFrames(1);
    obj.SetActive(true);
    world.RunFrames(1);
    // The second activation brings OnEnable but neither Awake nor Start, as those two come once in
    // a component's life.
    EXPECT_THAT(j, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                               "a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"));
}

TEST(Lifecycle, DisabledComponentWakesButNeitherEnablesNorUpdates) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& obj = GameObject::Create("a");
    obj.SetActive(false);
    auto& probe = AddProbe(obj, j);
    // Disabled while the object is still inactive, so activation finds the component already off.
    // Awake depends on the object alone; OnEnable, Start and the updates need the component
    // enabled too.
    probe.SetEnabled(false);
    obj.SetActive(true);
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("a.Awake"));
    j.clear();

    probe.SetEnabled(true);
    world.RunFrames(1);
    probe.SetEnabled(false);
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable"));
}

TEST(Lifecycle, UpdatesRunInCreationOrderWhateverTheEnableOrder) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    auto& c = GameObject::Create("c");
    auto& pa = AddProbe(a, j);
    AddProbe(b, j);
    auto& pc = AddProbe(c, j);
    // Leaves b alone and enables c before a. If updates followed the order of enabling they would
    // run b, c, a; the journal must show a, b, c.
    pc.SetEnabled(false);
    pa.SetEnabled(false);
    pc.SetEnabled(true);
    pa.SetEnabled(true);
    world.RunFrames(1);
    j.clear();
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                               "c.LateUpdate"));
}

TEST(Lifecycle, ComponentDisabledDuringUpdateIsSkippedForTheRestOfTheFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& hook = GameObject::Create("first").AddComponent<Hook>();
    // Made after the hook, and updates follow creation order, so its turn has not yet come when
    // the hook switches it off.
    auto& later = AddProbe(GameObject::Create("later"), j);
    world.RunFrames(1);
    j.clear();
    hook.onUpdate = [&] { later.GetGameObject().SetActive(false); };
    world.RunFrames(1);
    // OnDisable comes at once from inside the hook's Update, and neither Update nor LateUpdate
    // follows in that frame.
    EXPECT_THAT(j, ElementsAre("later.OnDisable"));
}

TEST(Lifecycle, ReferencesReadEmptyOnlyAfterTheFrameOfDestruction) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child", &parent);
    Ref<GameObject> parentRef(&parent), childRef(&child);
    Ref<Probe> probeRef(&AddProbe(child, j));
    Ref<Transform> transformRef(&child.GetTransform());
    Ref<Probe> never;
    EXPECT_FALSE(never);

    auto& hook = GameObject::Create("destroyer").AddComponent<Hook>();
    bool seenDuringFrame = false;
    hook.onUpdate = [&] {
        GameObject::Destroy(parent);
        // Read right after Destroy: the objects are marked but still there, so all four references
        // count as set until the frame is over.
        seenDuringFrame = parentRef && childRef && probeRef && transformRef;
    };
    world.RunFrames(1);
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(transformRef);
    // Following a reference whose target is gone throws instead of reaching freed memory.
    EXPECT_THROW(probeRef->Note("x"), MissingReferenceError);
    EXPECT_THAT(j, ::testing::Contains("child.OnDestroy"));
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& obj = GameObject::Create("a");
    auto& probe = AddProbe(obj, j);
    Ref<Probe> ref(&probe);
    world.RunFrames(1);
    j.clear();
    GameObject::Destroy(probe);
    GameObject::Destroy(obj.GetTransform());  // refused: the object needs it
    world.RunFrames(1);
    EXPECT_THAT(j, ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
    // The component that remains is the Transform, whose destruction was refused.
    EXPECT_EQ(obj.ComponentCount(), 1u);
}

TEST(Lifecycle, ObjectThatNeverWokeIsDestroyedWithoutCallbacks) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& obj = GameObject::Create("a");
    obj.SetActive(false);
    AddProbe(obj, j);
    Ref<GameObject> ref(&obj);
    GameObject::Destroy(obj);
    GameObject::Destroy(obj);  // twice is once
    world.RunFrames(1);
    // The probe never had an Awake, so it gets neither OnDisable nor OnDestroy, though the object
    // itself is gone.
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, OnDestroyMayDestroyMoreInTheSameFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    auto& second = GameObject::Create("second");
    AddProbe(second, j);
    auto& first = GameObject::Create("first");
    // This runs while the frame's destructions are being carried out, so the request for second
    // arrives late and must still be met in that same frame.
    first.AddComponent<Hook>().onDestroy = [&] { GameObject::Destroy(second); };
    Ref<GameObject> secondRef(&second);
    GameObject::Destroy(first);
    world.RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_THAT(j, ::testing::Contains("second.OnDestroy"));
}

TEST(Lifecycle, ConstructionScopeWakesATreeOnlyOnceItIsComplete) {
    Journal j;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    bool siblingExistedAtAwake = false;
    {
        // While the scope is open, new objects and components are not woken. Its end, at the
        // closing brace, wakes what was built, and by then the tree is complete.
        SceneManager::ConstructionScope scope(world.engine.GetScenes());
        auto& root = GameObject::Create("root");
        auto& hook = root.AddComponent<Hook>();
        // The hook is added before the child exists. Without the scope OnEnable would have run
        // inside AddComponent, before this action was even set.
        hook.onEnable = [&] { siblingExistedAtAwake = root.FindChild("child") != nullptr; };
        auto& child = GameObject::Create("child", &root);
        AddProbe(child, j);
        auto& hidden = GameObject::Create("hidden", &root);
        hidden.SetActive(false);
        AddProbe(hidden, j);
        EXPECT_TRUE(j.empty());
    }
    EXPECT_TRUE(siblingExistedAtAwake);
    // The hidden object is inactive when the scope ends, so its probe stays asleep and writes
    // nothing.
    EXPECT_THAT(j, ElementsAre("child.Awake", "child.OnEnable"));
}

}  // namespace
}  // namespace engine::testing
