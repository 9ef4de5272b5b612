/*
 * Checks how particle systems play, emit, move and repeat, and where a line renderer puts its
 * points. Each test builds a TestWorld, which must exist before any object is created, sets the
 * component's fields, calls Play and steps whole frames at 91 a second, so expected values follow
 * from frame counts. Emission tests start from MakeEmitter, which emits no burst and whose
 * particles outlive the test unless changed. Reading Particles straight after Play shows the burst
 * before any frame has moved it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderers.h"
#include "engine/render/screen.h"
#include "engine/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {
namespace {

// Frames that pass, counting from the Play, before IsPlaying turns false; -1 if it never does
// within `limit`.
template <typename Source>
int FramesPlaying(TestWorld& world, Source& source, int limit = 2000) {
    // The check comes before the step, so a source that is already over gives 0. A source that
    // never stops has run limit + 1 frames by the time -1 is returned.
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
        // The cases share one world, so each sets its own scale rather than inheriting the last
        // one. At 0.5 a frame adds 1/182 of a second, so a duration of 1 lasts 182 frames.
        Time::SetTimeScale(c.timeScale);
        auto& burst = GameObject::Create("Burst").AddComponent<ParticleSystem>();
        burst.Duration = c.duration;
        burst.Loop = c.loop;
        world.RunFrames(3);  // the clock is well past zero
        EXPECT_FALSE(burst.IsPlaying()) << "not playing until told";
        burst.Play();
        EXPECT_EQ(FramesPlaying(world, burst), c.frames);
        // For the looping case this is what ends it; the others have already run out, so there it
        // checks that stopping again is harmless and leaves Time at 0.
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
    sparks.Play();
    // Had the second Play been ignored, 91 - 60 = 31 frames would be left.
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
        // Exactly one message, so deactivating must log nothing and the refused Play must log
        // once, naming the object so the culprit can be found.
        ASSERT_EQ(log.Texts().size(), 1u);
        EXPECT_NE(log.Texts()[0].find("'Sparks'"), std::string::npos) << log.Texts()[0];
    }
}

TEST(ParticleSystemTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
    TestWorld world;
    GameObject& o = GameObject::Create("Smoke");
    // Inactive before the component is added, so that PlayOnAwake is already set when the system
    // is first enabled.
    o.SetActive(false);
    auto& smoke = o.AddComponent<ParticleSystem>();
    smoke.PlayOnAwake = true;
    o.SetActive(true);
    EXPECT_TRUE(smoke.IsPlaying());
    world.RunFrames(91);
    EXPECT_FALSE(smoke.IsPlaying());
    smoke.SetEnabled(false);
    smoke.SetEnabled(true);
    EXPECT_TRUE(smoke.IsPlaying());
}

ParticleSystem& MakeEmitter(const char* name = "Emitter") {
    auto& p = GameObject::Create(name).AddComponent<ParticleSystem>();
    // With no burst and lives of 100 seconds, or 9100 frames, the live count changes only through
    // what a test sets itself.
    p.BurstCount = 0;
    p.Lifetime = {100, 100};
    return p;
}

TEST(ParticleSystemTest, BurstAndRateEmitWhilePlayingAndParticlesLiveTheirLifetime) {
    struct Case {
        const char* name;
        int burst;
        float rate;
        bool loop;
        Vector2 lifetime;
        // Frames must be in ascending order, because the loop runs only the difference from the
        // previous entry. Frame 0 is read right after Play, with no frame run.
        std::vector<std::pair<int, std::size_t>> liveAtFrame;  // frames after Play
    };
    // With a burst of 5 and a rate of 10, frame 46 has emitted 46 / 91 * 10 = 5.05, so 5 whole
    // particles join the burst to make 10. Frame 300 still has 15 because emission ends with the
    // duration while the particles live on.
    const Case cases[] = {
        {"burst only", 5, 0, false, {100, 100}, {{0, 5}, {200, 5}}},
        // 10 a second for the one second of its duration, at 91 frames a second.
        {"burst and rate", 5, 10, false, {100, 100}, {{0, 5}, {46, 10}, {91, 15}, {300, 15}}},
        {"rate, looping", 0, 10, true, {100, 100}, {{91, 10}, {182, 20}}},
        // Lifetimes of half a second: each lives 46 frames.
        {"short lives", 3, 0, false, {0.5f, 0.5f}, {{45, 3}, {46, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        ParticleSystem& p = MakeEmitter();
        p.BurstCount = c.burst;
        p.EmissionRate = c.rate;
        p.Loop = c.loop;
        p.Lifetime = c.lifetime;
        world.RunFrames(1);
        p.Play();
        int at = 0;
        for (const auto& [frame, live] : c.liveAtFrame) {
            world.RunFrames(frame - at);
            at = frame;
            EXPECT_EQ(p.Particles().size(), live) << "at frame " << frame;
        }
    }
}

TEST(ParticleSystemTest, ParticlesFlyFallAndBlendSizeAndColourOverTheirLives) {
    TestWorld world;
    ParticleSystem& p = MakeEmitter();
    p.GetTransform().SetPosition({1, 2, 3});
    p.BurstCount = 1;
    p.Shape = ParticleShape::Cone;
    p.Angle = 0;  // straight up the axis
    // Equal ends of a range leave nothing to chance, so the path can be computed exactly.
    p.Speed = {10, 10};
    p.Gravity = {0, -10, 0};
    p.Lifetime = {2, 2};
    p.StartSize = 4;
    p.EndSize = 0;
    p.StartColor = Color(1, 0, 0, 1);
    p.EndColor = Color(0, 0, 1, 0);
    world.RunFrames(1);
    p.Play();
    world.RunFrames(91);
    ASSERT_EQ(p.Particles().size(), 1u);
    const Particle& one = p.Particles().front();
    const float t = one.age;
    EXPECT_NEAR(t, 1, 1e-4f);
    EXPECT_NEAR(one.position.x, 1, 1e-4f);
    EXPECT_NEAR(one.position.z, 3, 1e-4f);
    // 10 t - 5 t^2 up from 2, within what stepping the frames can add.
    EXPECT_NEAR(one.position.y, 2 + 10 * t - 5 * t * t, 0.1f);
    // Constant gravity sums to the same velocity however time is cut up, hence the tight
    // tolerance. Position may drift by about 10 / 91 / 2 = 0.055 in a second, hence the looser one
    // above.
    EXPECT_NEAR(one.velocity.y, 10 - 10 * t, 1e-3f);
    // At age 1 of 2 the blend is halfway: size 4 to 0 gives 2, and the colour channels that change
    // give 0.5.
    EXPECT_NEAR(one.size, 2, 1e-3f);
    EXPECT_NEAR(one.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(one.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(one.color.a, 0.5f, 1e-3f);
}

TEST(ParticleSystemTest, ShapesPlaceAndAimTheParticles) {
    struct Case {
        ParticleShape shape;
        // Whether a particle's start offset and unit direction fit the shape.
        bool (*fits)(Vector3 offset, Vector3 direction);
    };
    const Case cases[] = {
        {ParticleShape::Sphere,
         [](Vector3 o, Vector3 d) {
             return o.Magnitude() <= 2.0001f && std::fabs(d.Magnitude() - 1) < 1e-4f;
         }},
        {ParticleShape::Circle,
         [](Vector3 o, Vector3 d) {
             return o.Magnitude() <= 2.0001f && o.z == 0 && d.z == 0 &&
                    std::fabs(d.Magnitude() - 1) < 1e-4f;
         }},
        {ParticleShape::Cone,
         [](Vector3 o, Vector3 d) {
             // Within 30 degrees of up, from the disc across it.
             return o.Magnitude() <= 2.0001f && o.y == 0 && d.y >= std::cos(0.5236f) - 1e-4f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        TestWorld world;
        ParticleSystem& p = MakeEmitter();
        p.Shape = c.shape;
        // The fits functions capture nothing, so they repeat this radius as 2.0001 and the angle
        // below as 0.5236 radians. Change them together.
        p.Radius = 2;
        p.Angle = 30;
        p.Speed = {1, 1};
        p.BurstCount = 200;
        world.RunFrames(1);
        p.Play();  // read before any step moves them
        ASSERT_EQ(p.Particles().size(), 200u);
        Vector3 sum;
        for (const Particle& q : p.Particles()) {
            // Position serves as the offset because the emitter stays at the origin, and velocity
            // as the unit direction because the speed is 1.
            ASSERT_TRUE(c.fits(q.position, q.velocity)) << q.position.x << "," << q.position.y
                                                        << "," << q.position.z;
            sum += q.velocity;
        }
        // The mean of 200 random unit vectors is around 1 / sqrt(200) = 0.07 long. A cone's
        // directions all lean up, so its mean stays above 0.86.
        if (c.shape != ParticleShape::Cone) {
            EXPECT_LT(sum.Magnitude() / 200, 0.2f) << "directions spread all round";
        }
    }
}

TEST(ParticleSystemTest, TheCapDropsEmissionBeyondIt) {
    TestWorld world;
    ParticleSystem& p = MakeEmitter();
    p.BurstCount = 50;
    p.EmissionRate = 1000;
    p.MaxParticles = 60;
    world.RunFrames(1);
    p.Play();
    // Uncapped, this would give 50 + 1000 * 30 / 91, about 379, and none die in that time to free
    // a place.
    world.RunFrames(30);
    EXPECT_EQ(p.Particles().size(), 60u);
}

TEST(ParticleSystemTest, OnAScreenSpaceCanvasParticlesAreInScreenPixels) {
    TestWorld world;
    world.engine.System<Screen>().SetSize(2160, 3840);  // two pixels a canvas unit
    auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    GameObject& coin = GameObject::Create("Coin", &canvas.GetGameObject());
    coin.AddComponent<RectTransform>();
    auto& burst = coin.AddComponent<ParticleSystem>();
    burst.Lifetime = {10, 10};
    burst.BurstCount = 1;
    burst.Shape = ParticleShape::Circle;
    burst.Speed = {50, 50};  // canvas units a second
    burst.StartSize = 8;
    burst.EndSize = 8;
    coin.GetTransform().SetLocalPosition({100, 0, 0});
    world.RunFrames(1);
    burst.Play();
    const Particle& q = burst.Particles().front();
    // The canvas centre is (1080, 1920), and 100 units to the right are 200 pixels. Speed and size
    // double in the same way.
    EXPECT_NEAR(q.position.x, 1080 + 200, 1e-2f);
    EXPECT_NEAR(q.position.y, 1920, 1e-2f);
    EXPECT_NEAR(q.velocity.Magnitude(), 100, 1e-2f);
    EXPECT_NEAR(q.size, 16, 1e-3f);
}

TEST(ParticleSystemTest, TheGamesRandomSequenceIsTheSameWithOrWithoutParticles) {
    auto run = [](bool particles) {
        TestWorld world;
        if (particles) {
            ParticleSystem& p = MakeEmitter();
            p.BurstCount = 100;
            p.EmissionRate = 500;
            p.Lifetime = {0.1f, 1};
            p.Speed = {1, 5};
            p.Loop = true;
            world.RunFrames(1);
            p.Play();
        }
        std::vector<int> drawn;
        for (int i = 0; i < 20; ++i) {
            // Looping keeps emission going between the draws, so one particle value taken from the
            // shared sequence would shift the numbers that follow.
            world.RunFrames(1);
            drawn.push_back(Random::Range(0, 1 << 30));
        }
        return drawn;
    };
    EXPECT_EQ(run(true), run(false));
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    TestWorld world;
    auto make = [](std::uint32_t seed) -> ParticleSystem& {
        ParticleSystem& p = MakeEmitter();
        p.Seed = seed;
        p.BurstCount = 10;
        p.Speed = {1, 9};
        p.Radius = 3;
        return p;
    };
    // All three share a world and frames, so only the seed can set them apart.
    ParticleSystem& a = make(42);
    ParticleSystem& b = make(42);
    ParticleSystem& other = make(43);
    world.RunFrames(1);
    for (ParticleSystem* p : {&a, &b, &other})
        p->Play();
    world.RunFrames(10);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].lifetime, b.Particles()[i].lifetime);
    }
    EXPECT_NE(a.Particles()[0].position, other.Particles()[0].position);
}

TEST(LineRendererTest, LocalPointsMoveWithTheObject) {
    TestWorld world;
    GameObject& o = GameObject::Create("Route");
    o.GetTransform().SetPosition({10, 0, 0});
    o.GetTransform().SetLocalScale({2, 2, 2});
    auto& line = o.AddComponent<LineRenderer>();
    line.Points = {{1, 0, 0}, {0, 1, 0}};
    // Points are in world space unless told otherwise, so the object's transform is ignored here.
    // In local space x = 1 becomes 1 * 2 + 10 = 12.
    EXPECT_EQ(line.WorldPoint(1), Vector3(0, 1, 0));
    line.UseWorldSpace = false;
    EXPECT_EQ(line.WorldPoint(0), Vector3(12, 0, 0));
    EXPECT_EQ(line.WorldPoint(1), Vector3(10, 2, 0));
    EXPECT_THROW(line.WorldPoint(2), std::out_of_range);
}

}  // namespace
}  // namespace engine::testing
