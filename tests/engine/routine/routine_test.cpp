/*
 * Checks when coroutines started on a component run, wait, end and fail. Small Routine functions
 * note the frame or a word at each step, and the tests start them with StartCoroutine, step the
 * world and compare the notes with exact frame numbers. A handle tells whether a routine is still
 * running. The notes are written through references, so the variables behind them must live for as
 * long as the routine can be resumed.
 */
#include "engine/routine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Adds nothing to Component; the tests need some component to start routines on.
class Host : public Component {};

// Records the frame of each step.
Routine Steps(std::vector<std::int64_t>& frames, int count) {
    for (int i = 0; i < count; ++i) {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
    }
    // One more entry after the last wait, so a routine that runs to its end leaves count + 1 of
    // them.
    frames.push_back(Time::FrameCount());
}

Routine WaitScaled(std::int64_t& doneAt, float seconds) {
    co_await WaitForSeconds{seconds};
    doneAt = Time::FrameCount();
}

Routine WaitReal(std::int64_t& doneAt, float seconds) {
    co_await WaitForSecondsRealtime{seconds};
    doneAt = Time::FrameCount();
}

TEST(Routine, StartRunsTheFirstStepAtOnceAndEachNextFrameWaitsOneFrame) {
    TestWorld world;
    world.RunFrames(3);
    auto& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::int64_t> frames;
    auto handle = host.StartCoroutine(Steps(frames, 3));
    EXPECT_THAT(frames, ElementsAre(3));
    EXPECT_TRUE(handle.IsRunning());
    // Three of these five frames resume the routine, the last being frame 6; the other two show
    // that nothing is added after the end.
    world.RunFrames(5);
    EXPECT_THAT(frames, ElementsAre(3, 4, 5, 6));
    EXPECT_FALSE(handle.IsRunning());
}

// At 1/91 s a frame: how many frames a wait takes, counted from the frame it began in.
TEST(Routine, WaitsLastTheirTimeInFixedFrames) {
    struct Case {
        const char* name;
        bool real;
        float seconds;
        float timeScale;
        std::int64_t frames;
    };
    // A wait ends on the first frame at which its time has passed: 0.5 s is 45.5 frames, so it
    // takes 46. At half speed a frame adds half as much scaled time, and 91 becomes 182.
    const Case cases[] = {
        {"scaled 1 s", false, 1.0f, 1.0f, 91},
        {"scaled 1 s at half speed", false, 1.0f, 0.5f, 182},
        {"scaled 0 s still waits a frame", false, 0.0f, 1.0f, 1},
        {"scaled 0.5 s", false, 0.5f, 1.0f, 46},
        {"real 1 s ignores the time scale", true, 1.0f, 0.25f, 91},
        {"real 2 s", true, 2.0f, 1.0f, 182},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Time::SetTimeScale(c.timeScale);
        // Each case has a world of its own, so this makes the wait begin in frame 1 and end in
        // frame 1 + c.frames.
        world.RunFrames(1);
        auto& host = GameObject::Create("host").AddComponent<Host>();
        std::int64_t doneAt = -1;
        host.StartCoroutine(c.real ? WaitReal(doneAt, c.seconds) : WaitScaled(doneAt, c.seconds));
        // For the zero wait this runs no frames, so the check that follows shows the routine did
        // not finish inside StartCoroutine.
        world.RunFrames(c.frames - 1);
        EXPECT_EQ(doneAt, -1) << "one frame early";
        world.RunFrames(1);
        EXPECT_EQ(doneAt, 1 + c.frames);
    }
}

TEST(Routine, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    std::int64_t scaled = -1, real = -1;
    host.StartCoroutine(WaitScaled(scaled, 0.1f));
    host.StartCoroutine(WaitReal(real, 0.1f));
    // Set after both waits have begun, so a scaled wait must follow the scale as it changes and
    // cannot fix its end time at the start.
    Time::SetTimeScale(0);
    world.Advance(5);
    EXPECT_EQ(scaled, -1);
    EXPECT_NE(real, -1);
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
    log.push_back("outer start");
    // Awaiting a routine costs no frame by itself: Inner starts at once, and when it ends Outer
    // goes on in that same frame.
    co_await Inner(log);
    log.push_back("outer after inner");
    co_await NextFrame{};
    log.push_back("outer end");
}

TEST(Routine, AwaitingARoutineRunsItInsideTheCaller) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
    host.StartCoroutine(Outer(log));
    EXPECT_THAT(log, ElementsAre("outer start", "inner start"));
    world.RunFrames(1);
    EXPECT_THAT(log, ElementsAre("outer start", "inner start", "inner end", "outer after inner"));
    world.RunFrames(1);
    EXPECT_EQ(log.back(), "outer end");
}

TEST(Routine, StopEndsOneRoutineAndStopAllEndsTheRest) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::int64_t> a, b, c;
    // With 100 steps none of the three can finish within the few frames run here, so an end can
    // come only from a stop.
    auto ha = host.StartCoroutine(Steps(a, 100));
    host.StartCoroutine(Steps(b, 100));
    host.StartCoroutine(Steps(c, 100));
    world.RunFrames(1);
    host.StopCoroutine(ha);
    world.RunFrames(1);
    host.StopAllCoroutines();
    world.RunFrames(3);
    // The first step runs at the start. One frame later a has 2 entries and is stopped; b and c
    // get one more frame and reach 3.
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(c.size(), 3u);
    EXPECT_EQ(world.engine.GetRoutines().ActiveCount(), 0u);
}

Routine StopsItself(Host& host, int& steps) {
    ++steps;
    // Stopping does not cut off the code that is running; the routine goes on to its next co_await
    // and stays suspended there. This happens inside StartCoroutine, before the caller has its
    // handle.
    host.StopAllCoroutines();
    co_await NextFrame{};  // stopped: never resumed
    ++steps;
}

TEST(Routine, RoutineStoppingItselfEndsAtItsNextWait) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    int steps = 0;
    auto handle = host.StartCoroutine(StopsItself(host, steps));
    world.RunFrames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        void (*end)(GameObject&);
        std::size_t steps;  // 2 by the time it ends
        bool running;
    };
    // Each case ends after two steps, one at the start and one in the first frame. Three more
    // frames follow, so a routine that runs on reaches 2 + 3 = 5.
    const Case cases[] = {
        {"deactivated", [](GameObject& o) { o.SetActive(false); }, 2, false},
        {"parent deactivated", [](GameObject& o) { o.Parent()->SetActive(false); }, 2, false},
        // Destruction completes at the end of the frame, after that frame's routine step.
        {"destroyed", [](GameObject& o) { GameObject::Destroy(o); }, 3, false},
        {"component disabled: runs on",
         [](GameObject& o) { o.GetComponent<Host>()->SetEnabled(false); }, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        auto& parent = GameObject::Create("parent");
        auto& obj = GameObject::Create("obj", &parent);
        auto& host = obj.AddComponent<Host>();
        std::vector<std::int64_t> frames;
        auto handle = host.StartCoroutine(Steps(frames, 100));
        world.RunFrames(1);
        c.end(obj);
        world.RunFrames(3);
        EXPECT_EQ(frames.size(), c.steps);
        EXPECT_EQ(handle.IsRunning(), c.running);
    }
}

TEST(Routine, RefusedOnAnInactiveObject) {
    TestWorld world;
    auto& obj = GameObject::Create("sleeper");
    auto& host = obj.AddComponent<Host>();
    obj.SetActive(false);
    LogCapture log;
    std::vector<std::int64_t> frames;
    auto handle = host.StartCoroutine(Steps(frames, 3));
    EXPECT_FALSE(handle.IsRunning());
    // The call to Steps above only makes the routine; its body does not run until StartCoroutine
    // accepts it, so a refusal leaves no trace in the vector.
    EXPECT_TRUE(frames.empty());
    EXPECT_THAT(log.Texts(),
                ElementsAre("a routine cannot start on 'sleeper' because the object is inactive"));
}

Routine Fails() {
    // Waiting first makes the throw happen when a frame resumes the routine, not inside the
    // StartCoroutine call.
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

Routine CatchesChild(std::string& caught) {
    try {
        // An exception that leaves the awaited routine is thrown again here, in the routine that
        // awaits it.
        co_await Fails();
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST(Routine, AnErrorEndsTheRoutineAndIsLoggedOrCaughtByTheCaller) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    LogCapture log;
    auto failing = host.StartCoroutine(Fails());
    std::string caught;
    host.StartCoroutine(CatchesChild(caught));
    world.RunFrames(2);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_EQ(caught, "boom");
    // Both routines threw, but there is one message: an error caught by the awaiting routine is
    // not logged.
    EXPECT_THAT(log.Texts(), ElementsAre("routine failed: boom"));
}

TEST(Routine, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    TestWorld world;
    auto& host = GameObject::Create("host").AddComponent<Host>();
    int checks = 0;
    bool ready = true, done = false;
    // The variables are passed as parameters, not captured. The lambda object is gone once this
    // statement ends, while the routine resumes later; parameters are kept in the coroutine's own
    // frame, captures are not.
    host.StartCoroutine([](int& checks, bool& ready, bool& done) -> Routine {
        co_await WaitUntil{[&] {
            ++checks;
            return ready;
        }};
        done = true;
    }(checks, ready, done));
    // The condition holds from the outset, yet it has not been looked at: the first check belongs
    // to the next frame.
    EXPECT_EQ(checks, 0);
    world.RunFrames(1);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace engine::testing
