/*
 * Checks which objects hear OnTriggerEnter and OnTriggerExit, how often and in what order, as
 * colliders move, are switched off or are destroyed. Each body carries a Listener that writes what
 * it hears into one shared journal. A test changes the scene, runs frames so that the physics step
 * can compare the colliders, then takes the new lines out of the journal. The order of the lines
 * matters, since the trigger is listed before the solid side. The last test covers the order of
 * tweens and triggers within a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<object> enter <other>" / "<object> exit <other>" into a shared journal.
class Listener : public Component, public ITriggerListener {
public:
    explicit Listener(std::vector<std::string>& journal) : journal(journal) {}
    std::vector<std::string>& journal;
    // Runs after the line is written, so whatever it sets off appears in the journal behind the
    // Enter that caused it.
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        journal.push_back(Name() + " enter " + other.Name());
        if (onEnter)
            onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        journal.push_back(Name() + " exit " + other.Name());
    }
};

class Triggers : public ::testing::Test {
protected:
    // Makes an object with a listener and one collider of type C. The position is set before the
    // collider is added, and the returned reference stays valid only as long as the object lives.
    template <typename C>
    C& Body(const char* name, Vector3 position, bool trigger) {
        GameObject& o = GameObject::Create(name);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Listener>(journal);
        C& c = o.AddComponent<C>();
        c.IsTrigger = trigger;
        return c;
    }
    // The journal since the last call.
    std::vector<std::string> Heard() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;  // outlives the world: teardown disables colliders too
    TestWorld world;
};

TEST_F(Triggers, EnterOnceWhenTheyMeetExitOnceWhenTheyPart) {
    Body<SphereCollider>("Zone", {0, 0, 0}, true);
    // Starts out of reach, so the first frame is about the wall alone.
    BoxCollider& car = Body<BoxCollider>("Car", {-5, 0, 0}, false);
    Body<BoxCollider>("Wall", {0, 0, 0.2f}, false).GetGameObject().GetComponent<Listener>();
    world.RunFrames(1);
    EXPECT_THAT(Heard(), ElementsAre("Zone enter Wall", "Wall enter Zone"))
        << "both objects hear it; solid colliders among themselves do not";

    // Drive through the zone one unit a frame.
    std::vector<std::string> frames;
    // Contact includes mere touching: the car enters at -1, is still inside at 1 and leaves only
    // at 2. The wall stays in the zone all the time and adds no further lines.
    for (int x = -4; x <= 4; ++x) {
        car.GetTransform().SetPosition({static_cast<float>(x), 0, 0});
        world.RunFrames(1);
        for (const std::string& line : Heard())
            frames.push_back(std::to_string(x) + ": " + line);
    }
    // Touching at |x| = 1: half the car plus the zone's radius.
    EXPECT_THAT(frames, ElementsAre("-1: Zone enter Car", "-1: Car enter Zone", "2: Zone exit Car",
                                    "2: Car exit Zone"));
}

// Each side is a trigger for the other, yet the pair is reported once, not once for each trigger.
TEST_F(Triggers, TwoTriggersMakeOnePair) {
    Body<SphereCollider>("A", {0, 0, 0}, true);
    SphereCollider& b = Body<SphereCollider>("B", {0.5f, 0, 0}, true);
    world.RunFrames(3);
    EXPECT_THAT(Heard(), ElementsAre("A enter B", "B enter A"));
    b.GetTransform().SetPosition({5, 0, 0});
    world.RunFrames(3);
    EXPECT_THAT(Heard(), ElementsAre("A exit B", "B exit A"));
}

// Whichever way a side leaves, the pair ends with one Exit to each side still listening, and
// a fresh Enter when it comes back.
TEST_F(Triggers, DisablingEitherSideEndsThePairAtOnce) {
    // leave and back act on the zone if disableTrigger is set and on the car otherwise; exits is
    // what the journal must hold after leaving.
    struct Case {
        const char* name;
        bool disableTrigger;
        std::function<void(Collider&)> leave, back;
        std::vector<std::string> exits;
    };
    // An object whose collider alone is switched off still has a live listener, so both sides are
    // told. Deactivating the object silences its listener too, which leaves only the zone's line.
    const std::vector<std::string> both = {"Zone exit Car", "Car exit Zone"};
    const Case cases[] = {
        {"solid collider switched off", false, [](Collider& c) { c.SetEnabled(false); },
         [](Collider& c) { c.SetEnabled(true); }, both},
        {"trigger switched off", true, [](Collider& c) { c.SetEnabled(false); },
         [](Collider& c) { c.SetEnabled(true); }, both},
        {"object deactivated: it hears nothing more",
         false,
         [](Collider& c) { c.GetGameObject().SetActive(false); },
         [](Collider& c) { c.GetGameObject().SetActive(true); },
         {"Zone exit Car"}},
        {"trigger becomes solid", true, [](Collider& c) { c.IsTrigger = false; },
         [](Collider& c) { c.IsTrigger = true; }, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SphereCollider& zone = Body<SphereCollider>("Zone", {0, 0, 0}, true);
        SphereCollider& car = Body<SphereCollider>("Car", {0.5f, 0, 0}, false);
        world.RunFrames(1);
        EXPECT_THAT(Heard(), ElementsAre("Zone enter Car", "Car enter Zone"));
        Collider& side = c.disableTrigger ? static_cast<Collider&>(zone) : car;
        c.leave(side);
        // The frame lets a case pass whether its Exit comes at once or with the next physics step;
        // the test after this one is stricter for SetEnabled.
        world.RunFrames(1);
        EXPECT_EQ(Heard(), c.exits);
        // The colliders still overlap here, so a pair that was not properly ended would show up as
        // a second Exit or a new Enter.
        world.RunFrames(2);
        EXPECT_THAT(Heard(), IsEmpty());
        // Nothing has moved, so the return alone must bring the fresh Enter.
        c.back(side);
        world.RunFrames(1);
        EXPECT_THAT(Heard(), ElementsAre("Zone enter Car", "Car enter Zone"));
        // Both go before the next case, whose bodies stand in the same places and would otherwise
        // meet these too. Destruction waits for the end of a frame, hence the extra frame, and the
        // last Heard() throws away the lines it causes.
        GameObject::Destroy(zone.GetGameObject());
        GameObject::Destroy(car.GetGameObject());
        world.RunFrames(1);
        Heard();
    }
}

TEST_F(Triggers, ExitOnDisableComesBeforeTheNextFrame) {
    Body<SphereCollider>("Zone", {0, 0, 0}, true);
    SphereCollider& car = Body<SphereCollider>("Car", {0.5f, 0, 0}, false);
    world.RunFrames(1);
    Heard();
    car.SetEnabled(false);
    // No frame runs between the call and this check: the Exit is delivered inside SetEnabled.
    EXPECT_THAT(Heard(), ElementsAre("Zone exit Car", "Car exit Zone"));
}

TEST_F(Triggers, ADestroyedSideHearsNothingTheOtherHearsItsExit) {
    Body<SphereCollider>("Zone", {0, 0, 0}, true);
    SphereCollider& car = Body<SphereCollider>("Car", {0.5f, 0, 0}, false);
    GameObject& parent = GameObject::Create("Convoy");
    // The car and the trailer are both solid, so they make no pair with each other, only one each
    // with the zone.
    SphereCollider& trailer = Body<SphereCollider>("Trailer", {-0.5f, 0, 0}, false);
    trailer.GetTransform().SetParent(&parent.GetTransform());
    world.RunFrames(1);
    EXPECT_THAT(Heard(), ElementsAre("Zone enter Car", "Car enter Zone", "Zone enter Trailer",
                                     "Trailer enter Zone"));
    GameObject::Destroy(car.GetGameObject());
    GameObject::Destroy(parent);  // takes the trailer with it
    world.RunFrames(1);
    // The trailer is destroyed only through its parent, and the zone still hears its Exit.
    EXPECT_THAT(Heard(), ElementsAre("Zone exit Car", "Zone exit Trailer"));
    world.RunFrames(2);
    EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(Triggers, DisabledListenersHearNothing) {
    SphereCollider& zone = Body<SphereCollider>("Zone", {0, 0, 0}, true);
    Body<SphereCollider>("Car", {0.5f, 0, 0}, false);
    // Switches off the listener, not the collider: the pair still forms and the car is told.
    zone.GetComponent<Listener>()->SetEnabled(false);
    world.RunFrames(1);
    EXPECT_THAT(Heard(), ElementsAre("Car enter Zone"));
}

TEST_F(Triggers, WhatIsAboutToBeDestroyedMeetsNothing) {
    Body<SphereCollider>("Zone", {0, 0, 0}, true);
    SphereCollider& car = Body<SphereCollider>("Car", {-5, 0, 0}, false);
    world.RunFrames(1);
    // Now inside the zone, and still existing when the physics step runs; the pending destruction
    // alone must keep the pair from forming. Without an Enter there is no Exit either.
    car.GetTransform().SetPosition({0, 0, 0});
    GameObject::Destroy(car.GetGameObject());  // goes at the end of the frame
    world.RunFrames(2);
    EXPECT_THAT(Heard(), IsEmpty());
}

TEST_F(Triggers, AListenerMayDisableAColliderWhileBeingTold) {
    SphereCollider& zone = Body<SphereCollider>("Zone", {0, 0, 0}, true);
    Body<SphereCollider>("Car", {0.5f, 0, 0}, false);
    Body<SphereCollider>("Van", {-0.5f, 0, 0}, false);
    // The zone closes as soon as the first vehicle arrives.
    zone.GetComponent<Listener>()->onEnter = [&](Collider&) { zone.SetEnabled(false); };
    // The zone is told first and closes within that call, which writes its Exit at once. The car's
    // Enter and the van's pair were still to come and are dropped.
    world.RunFrames(3);
    EXPECT_THAT(Heard(), ElementsAre("Zone enter Car", "Zone exit Car"))
        << "the zone's first Enter closes it: the car, never told it entered, hears no Exit; "
           "the van hears nothing";
}

// Triggers judge where tweens left things in the same frame, whichever system was made first.
TEST(TriggersAndTweens, AMoveByATweenCountsInTheSameFrameWhateverTheCreationOrder) {
    // Asking for a system first makes it first, so the two rounds cover both creation orders.
    for (const bool physicsFirst : {true, false}) {
        std::vector<std::string> journal;
        TestWorld world;
        if (physicsFirst)
            world.engine.System<PhysicsSystem>();
        else
            world.engine.System<TweenSystem>();
        GameObject& zone = GameObject::Create("Zone");
        zone.AddComponent<Listener>(journal);
        zone.AddComponent<SphereCollider>().IsTrigger = true;
        GameObject& mover = GameObject::Create("Mover");
        mover.GetTransform().SetPosition({-5, 0, 0});
        mover.AddComponent<SphereCollider>();
        // At -5 the mover is out of reach, so the Enter below can come only from the tween.
        world.RunFrames(2);
        ASSERT_THAT(journal, IsEmpty());
        // Shorter than a frame: the tween's first step puts the mover into the zone.
        Tweens::Move(mover.GetTransform(), {0, 0, 0}, 0.001f);
        world.RunFrames(1);
        // The mover has no listener, so the zone's line is the only one.
        EXPECT_THAT(journal, ElementsAre("Zone enter Mover"))
            << (physicsFirst ? "physics made first" : "tweens made first");
    }
}

}  // namespace
}  // namespace engine::testing
