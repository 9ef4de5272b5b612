/*
 * Checks easing curves by evaluating them directly, and tweens and sequences by stepping a
 * TestWorld and looking at values and callback frames. The static Tweens functions return handles,
 * used for chaining settings, pausing and killing, and RunFrames makes the tweens advance.
 * Transforms, Faders and Values receive the results, while a Recorder notes callbacks with their
 * frame number. The default world steps 1/91 s, so something due at s seconds lands on the first
 * frame at or past 91 * s: 0.5 s gives 45.5, hence frame 46. A world is made before its Recorder,
 * which reads the frame counter on construction.
 */
#include "engine/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/test_world.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Journal = std::vector<std::string>;

// Stands in for the UI components that have an alpha.
class Fader : public Component {
public:
    // Tweens::Fade is handed a Ref to this type, so a component with this getter and setter is
    // enough for it to drive.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }

private:
    float _alpha = 1.0f;
};

// The object is created in the running engine, so a TestWorld has to exist before the call, and
// the reference must not be used once that world has gone.
Transform& MakeTransform(const char* name, Vector3 position = {}) {
    Transform& t = GameObject::Create(name).GetTransform();
    t.SetPosition(position);
    return t;
}

// A float the tweens can drive, counting how often it is set.
struct Value {
    // Getter and Setter capture this, so a Value must stay in place and outlive the stepping of
    // the tweens that use it. A copy would have its own value and counter, and the tweens would go
    // on driving the original.
    float value = 0;
    int sets = 0;
    std::function<float()> Getter() {
        return [this] { return value; };
    }
    std::function<void(float)> Setter() {
        return [this](float v) {
            value = v;
            ++sets;
        };
    }
};

// Notes "<what>@<frames since start>" in a journal.
struct Recorder {
    Journal journal;
    // Journal frames count from this moment: with a recorder made just after the world, a callback
    // on the 46th frame is noted as "@46".
    std::int64_t start = Time::FrameCount();
    std::function<void()> Note(std::string what) {
        // The text is copied because the closure outlives this call. The recorder is captured by
        // pointer and has to stay alive for as long as the callback can run.
        return [this, what] {
            journal.push_back(what + "@" + std::to_string(Time::FrameCount() - start));
        };
    }
};

TEST(Ease, CurvesAtKnownPoints) {
    // Examples: OutQuad at 0.25 is 1 - 0.75^2 = 0.4375, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) =
    // 0.2. OutBack at 0.5 is 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975, past its end.
    // InBack mirrors it: at 0.3 it gives 1 - 1.0801995 = -0.0801995.
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Worked by hand from the formulas; Back uses an overshoot of 1.70158.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},         {Ease::Linear, 0.5f, 0.5f},
        {Ease::OutQuad, 0.25f, 0.4375f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::OutBack, 0.7f, 1.0801995f},
        {Ease::InBack, 0.3f, -0.0801995f},    {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::InCirc, 0.6f, 0.2f},
        {Ease::InQuart, 0.25f, 0.00390625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.25f, 0.68359375f}, {Ease::OutQuart, 0.5f, 0.9375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f);
    }
    // The ends are compared exactly, not within a tolerance, because a curve that reached 1 only
    // nearly would leave a tween short of its target.
    for (Ease ease : {Ease::Linear, Ease::OutQuad, Ease::OutBack, Ease::InBack, Ease::InCirc,
                      Ease::InQuart, Ease::OutQuart}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << "clamped";
    }
}

// Every kind of tween, 1 s long from a frame boundary: 91 frames of 1/91 s.
TEST(Tween, EveryKindLandsExactlyOnItsEndOnTheFrameItsTimeRunsOut) {
    // Each case fills in the tween handle and returns a reader, so one loop can check them alike.
    // Single floats travel in x of a Vector3 with y and z at zero.
    struct Case {
        const char* name;
        // Makes the tween; returns how to read what it drives.
        std::function<std::function<Vector3()>(Tween&, Value&)> make;
        Vector3 end;
    };
    // Since interpolation rounds to something else here, the exact comparison on the last frame
    // passes only if the end value itself is written.
    const Vector3 end(-2.3f, -1.6f, 5.1f);  // a + (b - a) * 1 misses these
    const Case cases[] = {
        {"move",
         [&](Tween& tween, Value&) {
             Transform& t = MakeTransform("t", {0.6f, 0.8f, 0.2f});
             tween = Tweens::Move(t, end, 1.0f);
             return std::function<Vector3()>([&t] { return t.Position(); });
         },
         end},
        {"move local",
         [&](Tween& tween, Value&) {
             Transform& t = MakeTransform("t", {0.6f, 0.8f, 0.2f});
             tween = Tweens::MoveLocal(t, end, 1.0f);
             return std::function<Vector3()>([&t] { return t.LocalPosition(); });
         },
         end},
        {"scale",
         [&](Tween& tween, Value&) {
             Transform& t = MakeTransform("t");
             tween = Tweens::Scale(t, end, 1.0f);
             return std::function<Vector3()>([&t] { return t.LocalScale(); });
         },
         end},
        {"jump",
         [&](Tween& tween, Value&) {
             Transform& t = MakeTransform("t", {0.6f, 0.8f, 0.2f});
             tween = Tweens::Jump(t, end, 2.0f, 3, 1.0f);
             return std::function<Vector3()>([&t] { return t.Position(); });
         },
         end},
        {"fade",
         [&](Tween& tween, Value&) {
             auto& fader = GameObject::Create("f").AddComponent<Fader>();
             tween = Tweens::Fade(Ref<Fader>(&fader), 0.3f, 1.0f);
             return std::function<Vector3()>([&fader] { return Vector3(fader.Alpha(), 0, 0); });
         },
         Vector3(0.3f, 0, 0)},
        {"float",
         [&](Tween& tween, Value& v) {
             v.value = 0.9f;
             tween = Tweens::To(v.Getter(), v.Setter(), 0.7f, 1.0f);
             return std::function<Vector3()>([&v] { return Vector3(v.value, 0, 0); });
         },
         Vector3(0.7f, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // World and Value are new for each case, and make runs after them because it creates
        // objects in that world and captures the Value by reference.
        TestWorld world;
        Recorder rec;
        Tween tween;
        Value v;
        auto read = c.make(tween, v);
        std::vector<std::int64_t> done;
        // Settings can be changed through the handle after the tween is made, as long as no frame
        // has run. Storing frames in a list checks two things at once: completion came on frame
        // 91, and it came once.
        tween.SetEase(Ease::OutBack).OnComplete([&] {
            done.push_back(Time::FrameCount() - rec.start);
        });
        // At 90/91 of the time OutBack is still slightly beyond the end, so the value differs from
        // it and the last frame has a visible correction to make.
        world.RunFrames(90);
        EXPECT_NE(read(), c.end) << "one frame early";
        EXPECT_TRUE(tween.IsActive());
        world.RunFrames(1);
        EXPECT_EQ(read(), c.end);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_THAT(done, ElementsAre(91));
        world.RunFrames(5);
        EXPECT_EQ(read(), c.end) << "left alone once finished";
    }
}

TEST(Tween, StartValueIsReadWhenItStartsPlayingAndDelayComesOnceBeforeTheFirstLoop) {
    // The whole run lasts 0.5 s of delay plus two loops of 0.5 s, so 1.5 s. That is 136.5 frames,
    // which puts completion on frame 137; a delay repeated for the second loop would push it to 2
    // s.
    TestWorld world;
    Recorder rec;
    Transform& t = MakeTransform("t");
    Tweens::MoveLocal(t, {10, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .SetLoops(2)
        .OnComplete(rec.Note("done"));
    world.RunFrames(40);
    EXPECT_EQ(t.LocalPosition().x, 0.0f) << "waiting out its delay";
    // Moved by hand on frame 40, during the delay. A start value read when the tween was made
    // would be 0 and make it jump back; read when play begins, it is 4.
    t.SetLocalPosition({4, 0, 0});
    world.RunFrames(5);  // 0.495 s
    EXPECT_EQ(t.LocalPosition().x, 4.0f);
    world.RunFrames(1);  // 0.505 s: 0.005 s into the first loop, from where it was moved to
    // Frame 46 is 46/91 - 0.5 = 0.0055 s into a loop of 0.5 s, so x has covered about 1.1% of the
    // 6 units from 4 to 10, giving 4.066. The time beyond the delay counts towards the loop.
    EXPECT_NEAR(t.LocalPosition().x, 4.0f + 6.0f * (46.0f / 91 - 0.5f) / 0.5f, 1e-4f);
    world.RunFrames(45);  // 1.0 s: the second loop starts again from 4, with no new delay
    EXPECT_NEAR(t.LocalPosition().x, 4.0f, 1e-3f);
    world.RunFrames(1);
    // One frame into the second loop x is about 4.13, which shows movement where a second delay
    // would have held it at 4.
    EXPECT_GT(t.LocalPosition().x, 4.05f);
    world.RunFrames(44);  // 1.495 s
    EXPECT_THAT(rec.journal, IsEmpty());
    world.RunFrames(1);
    EXPECT_THAT(rec.journal, ElementsAre("done@137"));
    EXPECT_EQ(t.LocalPosition().x, 10.0f);
}

// x from 0 to 10 in 1 s, looped. Frame 91 is the turn, 136 is 45 frames into the second loop.
TEST(Tween, LoopsRestartOrPlayBackWithTheEaseOnMirroredTime) {
    // atTurn is the value on frame 91, where Restart has already gone back to 0 and Yoyo stands at
    // 10. The final value follows from the loop count: an even number of yoyo loops ends at the
    // start, an odd number at the far end.
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        Ease ease;
        float atTurn;
        int probeFrame;
        float atProbe;
        int endFrame;
        float atEnd;
    };
    // Progress 45 frames into a loop of 91, about 0.4945. On the way back the ease is applied to 1
    // - p: OutQuad(46/91) is about 0.755, so x is 7.55. Reversing the eased value instead, as 1 -
    // OutQuad(p), would give 2.56.
    const float p = 45.0f / 91;
    const Case cases[] = {
        {"restart", LoopType::Restart, 2, Ease::Linear, 0, 136, 10 * p, 182, 10},
        {"yoyo", LoopType::Yoyo, 2, Ease::Linear, 10, 136, 10 * (1 - p), 182, 0},
        {"yoyo eased", LoopType::Yoyo, 2, Ease::OutQuad, 10, 136, 10 * easing::OutQuad(1 - p), 182,
         0},
        {"yoyo three times", LoopType::Yoyo, 3, Ease::Linear, 10, 227, 10 * p, 273, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Recorder rec;
        Transform& t = MakeTransform("t");
        Tweens::MoveLocal(t, {10, 0, 0}, 1.0f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnComplete(rec.Note("done"));
        world.RunFrames(91);
        EXPECT_NEAR(t.LocalPosition().x, c.atTurn, 1e-3f);
        // The three runs after the turn add up to endFrame: up to the probe, then to one frame
        // before the end, then the last frame. This catches a completion that comes a frame early
        // as well as one that comes late.
        world.RunFrames(c.probeFrame - 91);
        EXPECT_NEAR(t.LocalPosition().x, c.atProbe, 1e-3f);
        world.RunFrames(c.endFrame - 1 - c.probeFrame);
        EXPECT_THAT(rec.journal, IsEmpty());
        world.RunFrames(1);
        EXPECT_EQ(t.LocalPosition().x, c.atEnd);
        EXPECT_THAT(rec.journal, ElementsAre("done@" + std::to_string(c.endFrame)));
    }
}

TEST(Tween, EndlessLoopsNeverCompleteAndPauseHoldsTheirPlace) {
    TestWorld world;
    Recorder rec;
    Transform& t = MakeTransform("t");
    Tween tween = Tweens::MoveLocal(t, {10, 0, 0}, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnComplete(rec.Note("done"));
    // Ten loops are an even number, so the yoyo is back at its start and heading out again; 45
    // frames later x is 10 * 45/91, about 4.95.
    world.RunFrames(910 + 45);  // ten loops, then half way out again
    EXPECT_NEAR(t.LocalPosition().x, 10 * 45.0f / 91, 1e-3f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    world.RunFrames(30);
    EXPECT_NEAR(t.LocalPosition().x, 10 * 45.0f / 91, 1e-3f);
    tween.Play();
    // The 30 paused frames do not count: 45 frames before the pause and 46 after it make the 91 of
    // one loop.
    world.RunFrames(46);  // 91 frames into the eleventh loop: at its far end
    EXPECT_NEAR(t.LocalPosition().x, 10, 1e-3f);
    EXPECT_TRUE(tween.IsPlaying());
    // A plain Kill does not run OnComplete, so the journal stays empty although the tween has
    // ended.
    tween.Kill();
    world.RunFrames(200);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_THAT(rec.journal, IsEmpty());
}

TEST(Tween, KillStopsOneTweenWhereItIsOrCompletesItAtOnce) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        TestWorld world;
        Recorder rec;
        Transform& a = MakeTransform("a");
        Transform& b = MakeTransform("b");
        Tween ta = Tweens::MoveLocal(a, {10, 0, 0}, 1.0f).OnComplete(rec.Note("a"));
        Tweens::MoveLocal(b, {10, 0, 0}, 1.0f).OnComplete(rec.Note("b"));
        world.RunFrames(30);
        const float at = a.LocalPosition().x;
        // With complete set, the value jumps to its end and OnComplete runs inside this call,
        // which is why the journal has "a@30" and not a later frame.
        ta.Kill(complete);
        EXPECT_FALSE(ta.IsActive());
        EXPECT_EQ(a.LocalPosition().x, complete ? 10.0f : at);
        // A second kill, even one asking for completion, must neither move the target nor note "a"
        // again.
        ta.Kill(true);  // inert now
        // 30 + 61 = 91 frames, exactly the length of b, whose progress the killing of a must not
        // disturb.
        world.RunFrames(61);
        EXPECT_EQ(a.LocalPosition().x, complete ? 10.0f : at);
        EXPECT_EQ(b.LocalPosition().x, 10.0f);
        if (complete)
            EXPECT_THAT(rec.journal, ElementsAre("a@30", "b@91"));
        else
            EXPECT_THAT(rec.journal, ElementsAre("b@91"));
    }
}

TEST(Tween, KillByTargetReachesItsTweensAndSequencesAndNothingElse) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        TestWorld world;
        Recorder rec;
        Transform& car = MakeTransform("car");
        Transform& other = MakeTransform("other");
        Value v;
        Tweens::Move(car, {10, 0, 0}, 1.0f).OnComplete(rec.Note("move"));
        // Frame 10 is 0.11 s, so the 0.1 s pulse is in its second, backward loop. Completing an
        // endless yoyo still lands on its end value of 2, whichever way it was running.
        Tweens::Scale(car, {2, 2, 2}, 0.1f)  // on its way back when killed
            .SetLoops(-1, LoopType::Yoyo)
            .OnComplete(rec.Note("pulse"));
        // The sequence has no target of its own; it is found through its member, whose last
        // argument ties the float tween to car.
        Tweens::NewSequence()
            .Append(Tweens::To(v.Getter(), v.Setter(), 5, 1.0f, &car))
            .AppendCallback(rec.Note("sequence callback"))
            .OnComplete(rec.Note("sequence"));
        Tweens::Move(other, {5, 0, 0}, 1.0f).OnComplete(rec.Note("other"));
        world.RunFrames(10);
        const Vector3 position = car.Position();
        const Vector3 scale = car.LocalScale();
        const float value = v.value;

        // Three are counted: the move, the pulse and the sequence, with the member not counted
        // apart from its sequence. In the completing case their callbacks run during this call in
        // the order they were made, and the sequence's own callback comes before its OnComplete.
        EXPECT_EQ(Tweens::Kill(car, complete), 3);
        if (complete) {
            EXPECT_THAT(rec.journal,
                        ElementsAre("move@10", "pulse@10", "sequence callback@10", "sequence@10"));
            EXPECT_EQ(car.Position(), Vector3(10, 0, 0));
            EXPECT_EQ(car.LocalScale(), Vector3(2, 2, 2));
            EXPECT_EQ(v.value, 5.0f);
        } else {
            EXPECT_THAT(rec.journal, IsEmpty());
        }
        // Cleared so that what follows shows only later callbacks: other finishes on frame 91, and
        // the killed ones add nothing.
        rec.journal.clear();
        world.RunFrames(100);
        EXPECT_THAT(rec.journal, ElementsAre("other@91"));
        if (!complete) {
            EXPECT_EQ(car.Position(), position);
            EXPECT_EQ(car.LocalScale(), scale);
            EXPECT_EQ(v.value, value);
        }
        // Nothing is left on car in either case, since completed and killed tweens both stop being
        // counted.
        EXPECT_EQ(Tweens::Kill(car, complete), 0);
    }
}

// A: 0-0.5 s, D: 0.5-1, B joined to D: 0.5-0.75, C inserted: 0.1-0.3, interval, callback at 1.25.
TEST(Sequence, PlacesItsPartsOnOneTimelineAndPassesLeftoverTimeOn) {
    TestWorld world;
    Recorder rec;
    Transform& t = MakeTransform("t");
    Value c, d;
    Sequence s = Tweens::NewSequence();
    // Append places a part at the current end of the timeline, Join at the start of the last
    // appended part, and Insert at a given time. B and C both finish before D does, so the end
    // stays at 1 s and the interval brings it to 1.25 s.
    s.Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5f).OnComplete(rec.Note("A")))
        .Append(Tweens::To(d.Getter(), d.Setter(), 1, 0.5f)
                    .SetEase(Ease::Linear)
                    .OnComplete(rec.Note("D")))
        .Join(Tweens::Scale(t, {2, 2, 2}, 0.25f).OnComplete(rec.Note("B")))
        .Insert(0.1f, Tweens::To(c.Getter(), c.Setter(), 1, 0.2f).OnComplete(rec.Note("C")))
        .AppendInterval(0.25f)
        .AppendCallback(rec.Note("callback"))
        .OnComplete(rec.Note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    world.RunFrames(9);  // 0.099 s
    EXPECT_EQ(c.sets, 0) << "C starts at 0.1 s";
    // This reaches frame 40, about 0.44 s, when C has finished but D is still waiting for 0.5 s.
    world.RunFrames(31);
    d.value = 0.5f;      // before D starts: it starts from here
    world.RunFrames(6);  // 0.5055 s: D has had the 0.0055 s left over from A
    // D runs from 0.5 to 1 in 0.5 s, one unit per second, so its value grows by exactly the 0.0055
    // s that A left over. Dropping that time would leave it at 0.5.
    EXPECT_NEAR(d.value, 0.5f + (46.0f / 91 - 0.5f), 1e-5f);
    // Parts due between frames fire on the next one: C at 0.3 s is 27.3 and fires on 28, A at 45.5
    // on 46, B at 68.25 on 69, and the callback at 113.75 on 114.
    world.RunFrames(100);
    EXPECT_THAT(rec.journal,
                ElementsAre("C@28", "A@46", "B@69", "D@91", "callback@114", "sequence@114"));
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(c.value, 1.0f);
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// Callback at 0, A: x 0->1 over 0.5 s, callback, B: scale 1->2 over 0.5 s, callback at the end.
TEST(Sequence, LoopsRestartFromTheStartValuesOrRunTheTimelineBackwards) {
    // The journals hold the difference. Restart replays each callback, and "end" and "start" share
    // frame 91 because the new loop begins in the frame that finishes the old one. Running
    // backwards, Yoyo fires the sequence's callbacks as it passes them but not the members'
    // OnComplete, so A and B are missing between frames 91 and 228. The callback sitting on a turn
    // fires once, not once for each direction.
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        Vector3 atTurn;  // x, scale
        Vector3 atEnd;
        std::vector<std::string> journal;
    };
    const Case cases[] = {
        {"restart",
         LoopType::Restart,
         2,
         {0, 1, 0},
         {1, 2, 0},
         {"start@1", "A@46", "middle@46", "B@91", "end@91", "start@91", "A@137", "middle@137",
          "B@182", "end@182", "sequence@182"}},
        {"yoyo",
         LoopType::Yoyo,
         3,
         {1, 2, 0},
         {1, 2, 0},
         {"start@1", "A@46", "middle@46", "B@91", "end@91", "middle@137", "start@182", "A@228",
          "middle@228", "B@273", "end@273", "sequence@273"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Recorder rec;
        Transform& t = MakeTransform("t");
        Tweens::NewSequence()
            .AppendCallback(rec.Note("start"))
            .Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5f)
                        .SetEase(Ease::Linear)
                        .OnComplete(rec.Note("A")))
            .AppendCallback(rec.Note("middle"))
            .Append(
                Tweens::Scale(t, {2, 2, 2}, 0.5f).SetEase(Ease::Linear).OnComplete(rec.Note("B")))
            .AppendCallback(rec.Note("end"))
            .SetLoops(c.loops, c.type)
            .OnComplete(rec.Note("sequence"));
        world.RunFrames(91);
        EXPECT_NEAR(t.LocalPosition().x, c.atTurn.x, 1e-3f);
        EXPECT_NEAR(t.LocalScale().x, c.atTurn.y, 1e-3f);
        // Runs ten frames beyond the last loop, so a callback that came late or twice would show
        // up in the journal.
        world.RunFrames(91 * (c.loops - 1) + 10);
        EXPECT_THAT(rec.journal, ::testing::ElementsAreArray(c.journal));
        EXPECT_EQ(t.LocalPosition().x, c.atEnd.x);
        EXPECT_EQ(t.LocalScale().x, c.atEnd.y);
    }
}

// Float frame times land a little over or under a whole second when summed (1/50 s under).
TEST(Tween, EndsAreDueOnTheSameFrameWhateverTheFrameTime) {
    // All three kinds last 1 s in total, through two loops, one delay, or an interval plus a
    // tween. At 50 frames a second the interval ends halfway between frames at 12.5, so its
    // leftover time must carry over for the sequence to end on frame 50.
    for (int fps : {91, 50, 100, 60}) {
        SCOPED_TRACE(fps);
        TestWorld world(EngineOptions{.fixedDeltaTime = 1.0 / fps});
        Recorder rec;
        Value v;
        Tweens::To(v.Getter(), v.Setter(), 1, 0.5f).SetLoops(2).OnComplete(rec.Note("tween"));
        Tweens::DelayedCall(1.0f, rec.Note("call"));
        Tweens::NewSequence()
            .AppendInterval(0.25f)
            .Append(Tweens::To(v.Getter(), v.Setter(), 1, 0.75f))
            .AppendCallback(rec.Note("sequence"));
        // One frame short of a second nothing may have fired. On the next frame all three must, in
        // the order they were made.
        world.RunFrames(fps - 1);
        EXPECT_THAT(rec.journal, IsEmpty());
        world.RunFrames(1);
        const std::string at = "@" + std::to_string(fps);
        EXPECT_THAT(rec.journal, ElementsAre("tween" + at, "call" + at, "sequence" + at));
    }
}

TEST(Tween, DestroyedTargetKillsSilently) {
    struct Case {
        const char* name;
        // Makes tweens on `object` that count completions; returns whether they are active.
        std::function<std::function<bool()>(GameObject& object, Value& v, int& done)> make;
    };
    // The handles are captured by value, so they can still be asked for their state once the
    // object has gone. The counter is captured by reference and belongs to the loop body below.
    const Case cases[] = {
        {"move",
         [](GameObject& o, Value&, int& done) {
             Tween tw = Tweens::Move(o.GetTransform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++done; });
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"jump",
         [](GameObject& o, Value&, int& done) {
             Tween tw =
                 Tweens::Jump(o.GetTransform(), {5, 0, 0}, 1, 2, 1.0f).OnComplete([&] { ++done; });
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"fade",
         [](GameObject& o, Value&, int& done) {
             Tween tw = Tweens::Fade(Ref<Fader>(&o.AddComponent<Fader>()), 0, 1.0f).OnComplete([&] {
                 ++done;
             });
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"float with a target",
         [](GameObject& o, Value& v, int& done) {
             Tween tw = Tweens::To(v.Getter(), v.Setter(), 1, 1.0f, &o).OnComplete([&] { ++done; });
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"delayed call with an owner",
         [](GameObject& o, Value&, int& done) {
             // The third argument chooses real time and the fourth names the owner. The owner may
             // be a GameObject, as here, or a component, as in the next case.
             Tween tw = Tweens::DelayedCall(1.0f, [&] { ++done; }, false, &o);
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"real-time delayed call owned by a component",
         [](GameObject& o, Value&, int& done) {
             Tween tw = Tweens::DelayedCall(1.0f, [&] { ++done; }, true, &o.GetTransform());
             return std::function<bool()>([tw] { return tw.IsActive(); });
         }},
        {"sequence holding one",
         [](GameObject& o, Value& v, int& done) {
             // The first member drives a plain Value without a target and is the one playing when
             // the object dies. The sequence still has to stop as a whole, although the member
             // bound to the object has not started.
             Sequence s = Tweens::NewSequence()
                              .Append(Tweens::To(v.Getter(), v.Setter(), 1, 0.5f))
                              .Append(Tweens::Scale(o.GetTransform(), {2, 2, 2}, 0.5f))
                              .AppendCallback([&] { ++done; })
                              .OnComplete([&] { ++done; });
             return std::function<bool()>([s] { return s.IsActive(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        GameObject& object = GameObject::Create("doomed");
        Value v;
        int done = 0;
        auto active = c.make(object, v, done);
        world.RunFrames(10);
        GameObject::Destroy(object);
        world.RunFrames(1);  // still there during the frame it was destroyed in
        // Setter calls are counted from here, after the frame in which the object was destroyed,
        // because a tween may still step during that frame. From the next one on the count must
        // not change.
        const int sets = v.sets;
        world.RunFrames(200);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(v.sets, sets);
        EXPECT_FALSE(active());
    }
}

TEST(Tween, ADelayedCallRunsWhileItsOwnerLivesAndKillingTheOwnerCancelsIt) {
    TestWorld world;
    Recorder rec;
    GameObject& kept = GameObject::Create("kept");
    GameObject& killed = GameObject::Create("killed");
    Tweens::DelayedCall(0.5f, rec.Note("kept"), false, &kept);
    Tween cancelled = Tweens::DelayedCall(0.5f, rec.Note("killed"), false, &killed);
    // A delayed call is found by its owner like a tween by its target, so Kill reports one and the
    // call on the other object is untouched.
    EXPECT_EQ(Tweens::Kill(killed), 1);
    EXPECT_FALSE(cancelled.IsActive());
    world.RunFrames(60);
    EXPECT_THAT(rec.journal, ElementsAre("kept@46"));
}

TEST(Tween, RealTimeTweensIgnoreATimeScaleOfZero) {
    TestWorld world;
    Recorder rec;
    // With scaled time standing still, the plain tween and the plain call never become due,
    // however many frames run. Those set to real time keep their usual frames: 22.75 rounds up to
    // 23, 45.5 to 46, and 1 s is 91.
    Time::SetTimeScale(0);
    Value scaled, real;
    Tweens::To(scaled.Getter(), scaled.Setter(), 1, 1.0f).OnComplete(rec.Note("scaled"));
    Tweens::To(real.Getter(), real.Setter(), 1, 1.0f).SetUpdate(true).OnComplete(rec.Note("real"));
    Tweens::DelayedCall(0.5f, rec.Note("scaled call"));
    Tweens::DelayedCall(0.5f, rec.Note("real call"), true);
    Tweens::NewSequence()
        .AppendInterval(0.25f)
        .AppendCallback(rec.Note("real sequence"))
        .SetUpdate(true);
    world.RunFrames(200);
    EXPECT_THAT(rec.journal, ElementsAre("real sequence@23", "real call@46", "real@91"));
    EXPECT_EQ(real.value, 1.0f);
    EXPECT_EQ(scaled.value, 0.0f);
}

TEST(Tween, TweenMadeInACallbackStartsNextFrame) {
    TestWorld world;
    Recorder rec;
    Value first, second;
    // The new tween must not be stepped in the pass that created it, nor inherit leftover time.
    // Made on frame 46, it takes its first step on 47, reaches 1/91 there and ends on 46 + 91 =
    // 137.
    Tweens::To(first.Getter(), first.Setter(), 1, 0.5f).OnComplete([&] {
        rec.Note("first")();
        Tweens::To(second.Getter(), second.Setter(), 1, 1.0f)
            .SetEase(Ease::Linear)
            .OnComplete(rec.Note("second"));
    });
    world.RunFrames(46);
    EXPECT_THAT(rec.journal, ElementsAre("first@46"));
    EXPECT_EQ(second.sets, 0) << "not stepped in the frame that made it";
    world.RunFrames(1);
    EXPECT_NEAR(second.value, 1.0f / 91, 1e-5f);
    world.RunFrames(90);
    EXPECT_THAT(rec.journal, ElementsAre("first@46", "second@137"));
}

TEST(Tween, KillingFromInsideCallbacksIsSafe) {
    TestWorld world;
    Recorder rec;
    Transform& t = MakeTransform("t");
    Value v, w;

    // A setter that kills its own tween on its first call.
    Tween self;
    // The lambda refers to self, which is assigned after To returns. That works because the setter
    // is first called when a frame runs, and by then the handle is filled in.
    self = Tweens::To(
               v.Getter(),
               [&](float x) {
                   v.value = x;
                   ++v.sets;
                   self.Kill();
               },
               1, 1.0f)
               .OnComplete(rec.Note("self"));

    // A sequence callback that kills the sequence running it.
    Sequence s;
    // The callback at 0.1 s fires on frame 10. "after kill" is due at the same moment and the
    // tween behind it would get the leftover time of that frame, so both show that the sequence
    // stops at once: nothing more is noted and w is never set.
    s = Tweens::NewSequence()
            .AppendInterval(0.1f)
            .AppendCallback([&] {
                rec.Note("kill sequence")();
                s.Kill();
            })
            .AppendCallback(rec.Note("after kill"))
            .Append(Tweens::To(w.Getter(), w.Setter(), 1, 0.5f))
            .OnComplete(rec.Note("sequence"));

    // A member's callback completing everything on its target, its own sequence included.
    Tweens::NewSequence()
        .Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.2f).OnComplete([&] {
            // Kill with completion is called here from within the very sequence it reaches. The
            // second member, the sequence and the separate scale tween must then finish within
            // frame 19, each once and in that order, with no second "member" from the re-entry.
            rec.Note("member")();
            Tweens::Kill(t, true);
        }))
        .Append(Tweens::MoveLocal(t, {2, 0, 0}, 0.2f).OnComplete(rec.Note("second member")))
        .OnComplete(rec.Note("complete by target"));
    Tweens::Scale(t, {3, 3, 3}, 5.0f).OnComplete(rec.Note("scale"));

    world.RunFrames(200);
    // One call to the setter and no "self" in the journal: the kill took effect during the step
    // itself.
    EXPECT_EQ(v.sets, 1);
    EXPECT_EQ(w.sets, 0);
    EXPECT_THAT(rec.journal, ElementsAre("kill sequence@10", "member@19", "second member@19",
                                         "complete by target@19", "scale@19"));
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(t.LocalPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));
}

TEST(Tween, ThrowingCallbackIsLoggedAndEndsOnlyItsOwnSequence) {
    TestWorld world;
    // Captures the log so that the exception text can be checked; the throw must not escape from
    // RunFrames, which would abort the test.
    LogCapture log;
    Recorder rec;
    Value v;
    // The next callback is due at the same 0.1 s but must not run after the throw, nor may
    // OnComplete. The tween made below is stepped in the same frames and still ends on 46.
    Sequence failing = Tweens::NewSequence()
                           .AppendInterval(0.1f)
                           .AppendCallback([] { throw std::runtime_error("no such car"); })
                           .AppendCallback(rec.Note("after the throw"))
                           .OnComplete(rec.Note("failing"));
    Tweens::To(v.Getter(), v.Setter(), 1, 0.5f).OnComplete(rec.Note("other"));
    world.RunFrames(60);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_THAT(rec.journal, ElementsAre("other@46"));
    // Exactly one entry is expected, so the error is logged once and not again on later frames.
    EXPECT_THAT(log.Texts(), ElementsAre(::testing::HasSubstr("no such car")));
}

TEST(Tween, StaleHandlesAreInert) {
    // Declared outside the inner scope so that the handles survive the world they came from and
    // are used while another one is running.
    Tween fromEarlierEngine;
    Sequence sequenceFromEarlierEngine;
    {
        TestWorld gone;
        fromEarlierEngine = Tweens::Move(MakeTransform("t"), {1, 0, 0}, 5.0f);
        sequenceFromEarlierEngine = Tweens::NewSequence();
    }
    TestWorld world;
    Recorder rec;
    Value v;
    // Most likely in the same slots as the handles above.
    Tween first = Tweens::To(v.Getter(), v.Setter(), 1, 0.1f).OnComplete(rec.Note("first"));
    EXPECT_FALSE(fromEarlierEngine.IsActive());
    fromEarlierEngine.Kill();
    // Appending to a stale sequence must not take the tween over: first goes on by itself and
    // completes on frame 10, and the chained Kill does nothing either.
    sequenceFromEarlierEngine.Append(first).Kill();
    world.RunFrames(20);
    EXPECT_THAT(rec.journal, ElementsAre("first@10"));

    // Finished: its slot goes to the next tween, which the old handle must not reach.
    Tween second = Tweens::To(v.Getter(), v.Setter(), 0, 0.1f).OnComplete(rec.Note("second"));
    first.Kill();
    // Had this reached second, it would loop forever and never note "second@30"; a Kill that got
    // through would silence it too.
    first.SetLoops(-1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    world.RunFrames(10);
    EXPECT_THAT(rec.journal, ElementsAre("first@10", "second@30"));
}

TEST(Tween, StepsInTheOrderMadeAndGrowsPastItsCapacity) {
    TestWorld world;
    // Set low on purpose, so that the 150 tweens and 70 sequences made further down have to grow
    // the storage while others are in use.
    Tweens::SetCapacity(2, 1);
    Journal order;
    float shared = 0;
    auto writer = [&](const char* name) {
        // name is captured by value because it is a parameter that ends when writer returns;
        // shared and order live as long as the test body and are captured by reference.
        return [&, name](float x) {
            shared = x;
            order.push_back(name);
        };
    };
    auto getter = [&] { return shared; };
    Tweens::To(getter, writer("a"), 1, 1.0f);
    Sequence s = Tweens::NewSequence();
    Tweens::To(getter, writer("b"), 2, 1.0f);
    // The member is made after "b" but runs between "a" and "b": inside a sequence it is stepped
    // at the sequence's place in the order, not at its own.
    s.Append(Tweens::To(getter, writer("in sequence"), 3, 1.0f));
    world.RunFrames(1);
    EXPECT_THAT(order, ElementsAre("a", "in sequence", "b"));

    // Far past the room set aside: all of them still play out.
    std::vector<Transform*> targets;
    int done = 0;
    for (int i = 0; i < 150; ++i) {
        targets.push_back(&MakeTransform("t"));
        // The y of 1 makes even target 0 move, since its x end equals its start.
        Tweens::MoveLocal(*targets.back(), {float(i), 1, 0}, 0.5f).OnComplete([&] { ++done; });
    }
    for (int i = 0; i < 70; ++i) {
        Tweens::NewSequence()
            .Append(Tweens::Scale(*targets[i], {2, 2, 2}, 0.25f))
            .AppendCallback([&] { ++done; });
    }
    // 46 frames cover the 0.5 s moves and the shorter 0.25 s sequences, giving 150 + 70 = 220
    // completions.
    world.RunFrames(46);
    EXPECT_EQ(done, 220);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(targets[i]->LocalPosition(), Vector3(float(i), 1, 0));
        EXPECT_EQ(targets[i]->LocalScale(), i < 70 ? Vector3(2, 2, 2) : Vector3::One());
    }
}

// Over 4 s with two hops of 3: 1 s in is the top of the first hop, 2 s in the ground between.
TEST(Tween, JumpTrackFollowsTheEaseWhileHopsShareTheTime) {
    // At 1 s a quarter of the time has passed, so OutQuad puts x at 8 * 0.4375 = 3.5, while the
    // height is still the full 3. If the hops followed the ease as well, 0.4375 * 2 would place
    // the jump at 0.875 of the first hop, already coming down.
    struct Case {
        Ease ease;
        float xAfterOneSecond;
        float xAfterTwoSeconds;
    };
    const Case cases[] = {
        {Ease::Linear, 2.0f, 4.0f},
        {Ease::OutQuad, 8 * 0.4375f, 8 * 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        TestWorld world;
        Transform& t = MakeTransform("t");
        Tweens::Jump(t, {8, 0, 0}, 3.0f, 2, 4.0f).SetEase(c.ease);
        world.RunFrames(91);
        EXPECT_NEAR(t.Position().x, c.xAfterOneSecond, 1e-3f);
        EXPECT_NEAR(t.Position().y, 3.0f, 1e-3f);
        world.RunFrames(91);
        EXPECT_NEAR(t.Position().x, c.xAfterTwoSeconds, 1e-3f);
        EXPECT_NEAR(t.Position().y, 0.0f, 1e-3f);
        // 91 + 91 + 182 = 364 frames make up the 4 s, and the landing is compared exactly, height
        // included.
        world.RunFrames(182);
        EXPECT_EQ(t.Position(), Vector3(8, 0, 0));
    }
}

}  // namespace
}  // namespace engine::testing
