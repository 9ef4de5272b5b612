/*
 * Checks how long a ParticleSystem counts as playing and where a LineRenderer places its points.
 * The particle tests start a system, step the world and count the frames until IsPlaying turns
 * false, so a duration is checked as a whole number of frames at 91 a second. Play, Stop, the
 * object's active flag and the component's enabled flag drive the state. The line test runs no
 * frames, as it reads WorldPoint right after setting the transform.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/renderers.h"
#include "engine/test_world.h"

namespace engine::testing {
namespace {

// Frames that pass, counting from the Play, before IsPlaying turns false; -1 if it never does
// within `limit`.
template <typename Source>
int FramesPlaying(TestWorld& world, Source& source, int limit = 2000) {
    // The check comes before the step, so a source that is already over gives 0 without running a
    // frame.
    for (int frames = 0; frames <= limit; ++frames) {
        if (!source.IsPlaying())
            return frames;
        world.RunFrames(1);
    }
    return -1;
}

TEST(ParticleSystemTest, ABurstPlaysForItsDurationInScaledTime) {
    TestWorld world;  // 91 frames a second
    struct Case {
        const char* name;
        float duration;
        float timeScale;
        bool loop;
        int frames;
    };
    const Case cases[] = {
        {"one second", 1, 1, false, 91},
        {"half speed takes twice the frames", 1, 0.5f, false, 182},
        {"no duration: over at once", 0, 1, false, 0},
        {"looping never ends by itself", 1, 1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One world serves all the cases, so each sets the scale anew. At 0.5 a frame adds 1/182
        // s, and one second takes 182 frames.
        Time::SetTimeScale(c.timeScale);
        auto& burst = GameObject::Create("Burst").AddComponent<ParticleSystem>();
        burst.Duration = c.duration;
        burst.Loop = c.loop;
        world.RunFrames(3);  // the clock is well past zero
        EXPECT_FALSE(burst.IsPlaying()) << "not playing until told";
        burst.Play();
        EXPECT_EQ(FramesPlaying(world, burst), c.frames);
        // The looping case is still playing here, so this also shows that Stop ends a loop.
        burst.Stop();
        EXPECT_FALSE(burst.IsPlaying());
        EXPECT_EQ(burst.Time(), 0);
    }
}

TEST(ParticleSystemTest, PlayAgainStartsOverAndDisablingStops) {
    TestWorld world;
    GameObject& o = GameObject::Create("Sparks");
    auto& sparks = o.AddComponent<ParticleSystem>();
    sparks.Play();
    world.RunFrames(60);
    // 60 of the 91 frames are used up by now; without a restart 31 would be left.
    sparks.Play();
    EXPECT_EQ(FramesPlaying(world, sparks), 91) << "the second Play starts the second over";

    sparks.Play();
    o.SetActive(false);
    EXPECT_FALSE(sparks.IsPlaying());
    o.SetActive(true);
    EXPECT_FALSE(sparks.IsPlaying()) << "without PlayOnAwake it stays stopped";
    {
        LogCapture log;
        o.SetActive(false);
        sparks.Play();
        EXPECT_FALSE(sparks.IsPlaying()) << "an inactive system does not play";
        ASSERT_EQ(log.Texts().size(), 1u);
        EXPECT_NE(log.Texts()[0].find("'Sparks'"), std::string::npos) << log.Texts()[0];
    }
}

TEST(ParticleSystemTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
    TestWorld world;
    GameObject& o = GameObject::Create("Smoke");
    o.SetActive(false);
    auto& smoke = o.AddComponent<ParticleSystem>();
    // Set while the object is inactive, since the flag takes effect when the system is enabled.
    smoke.PlayOnAwake = true;
    o.SetActive(true);
    EXPECT_TRUE(smoke.IsPlaying());
    world.RunFrames(91);
    EXPECT_FALSE(smoke.IsPlaying());
    smoke.SetEnabled(false);
    smoke.SetEnabled(true);
    EXPECT_TRUE(smoke.IsPlaying());
}

TEST(LineRendererTest, LocalPointsMoveWithTheObject) {
    TestWorld world;
    GameObject& o = GameObject::Create("Route");
    o.GetTransform().SetPosition({10, 0, 0});
    o.GetTransform().SetLocalScale({2, 2, 2});
    auto& line = o.AddComponent<LineRenderer>();
    line.Points = {{1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(line.WorldPoint(1), Vector3(0, 1, 0));
    line.UseWorldSpace = false;
    // The point is scaled by 2 and then moved by 10 along x: (1, 0, 0) becomes (12, 0, 0).
    EXPECT_EQ(line.WorldPoint(0), Vector3(12, 0, 0));
    EXPECT_EQ(line.WorldPoint(1), Vector3(10, 2, 0));
    EXPECT_THROW(line.WorldPoint(2), std::out_of_range);
}

}  // namespace
}  // namespace engine::testing
