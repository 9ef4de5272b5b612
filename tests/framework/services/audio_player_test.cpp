/*
 * Drives the sound player through simulated frames and checks which pooled source each Play call
 * hands out and when that source returns. A player needs a pool before its first Play; after that
 * a kind starts at most once a frame, and a routine on the shared runner takes finished sources
 * back. The fixture makes its content library the current one, creates the runner and builds a
 * player on request, while derived fixtures only change the content folder. Tests read the pool
 * from the scene itself, by counting the children of the Audio pool object and looking at whether
 * a source's object is active.
 */
#include "framework/services/audio_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/content_library.h"
#include "engine/core/time.h"
#include "engine/engine_classes.h"
#include "engine/scene/scene.h"
#include "engine/test_world.h"
#include "framework/boot/bi_register_audio_player.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "support/app_classes.h"
#include "support/test_game.h"

namespace kelvo {
namespace {

using engine::GameObject;
using engine::Ref;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = AudioDataType;

// Every root object of that name in the loaded scenes, the kept ones included.
std::vector<GameObject*> RootsNamed(std::string_view name) {
    std::vector<GameObject*> found;
    for (engine::Scene* scene : engine::SceneManager::Current().LoadedScenes()) {
        for (GameObject* root : scene->Roots()) {
            if (root->Name() == name)
                found.push_back(root);
        }
    }
    return found;
}

// A fresh engine over a content folder (by default the test content in
// tests/data/audio_player: Tips plays a 0.1 s clip at volume 0.5, Gems a 0.3 s clip at pitch 2,
// NewPoliceCar the 0.3 s clip; its source template loops), with the process-wide runner the
// player needs.
class Audio : public ::testing::Test {
protected:
    explicit Audio(const std::string& content = SIREN_TEST_DATA_DIR "/audio_player")
        : library(content, siren::testing::AppClasses()) {
        // This has to precede any player: the resource provider is given no library of its own,
        // and the player's constructor already reads the sound descriptions.
        engine::ContentLibrary::SetCurrent(&library);
        runner = &GameObject::Create("Runner").AddComponent<CoroutineRunner>();
        runner->Construct();
    }
    ~Audio() override {
        // The player goes while a library is still current. The pointer is cleared next, because
        // library itself is destroyed with the members right after this body.
        player.reset();
        engine::ContentLibrary::SetCurrent(nullptr);
    }

    // A second call replaces the player, so a reference from an earlier call must not be used
    // afterwards.
    AudioPlayer& Player(int poolSize) {
        player = std::make_unique<AudioPlayer>(&resources, runner);
        player->CreateAudioSourcePool(poolSize);
        return *player;
    }
    static GameObject& AudioPool() {
        const auto pools = RootsNamed("Audio pool");
        EXPECT_EQ(pools.size(), 1u);
        // The expectation above does not stop the function. With no pool at all, at(0) throws and
        // fails the test, where an unchecked index would be undefined behaviour.
        return *pools.at(0);
    }
    // A source's object is active while it is lent out and inactive once it is back in its pool,
    // even if the sound itself has long ended. The reference must still be alive.
    static bool IsOut(const Ref<AudioInstance>& source) {
        return source->GetGameObject().ActiveSelf();
    }

    engine::ContentLibrary library;
    engine::testing::TestWorld world;
    ResourceProvider resources;
    CoroutineRunner* runner;
    std::unique_ptr<AudioPlayer> player;
};

TEST_F(Audio, AKindSoundsOnceAFrameHoweverOftenItIsAskedFor) {
    AudioPlayer& audio = Player(4);
    const auto first = audio.Play(Kind::Tips);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->AudioSource->IsPlaying());
    EXPECT_FALSE(audio.Play(Kind::Tips)) << "asked again in the same frame: nothing starts";

    // One frame is enough to allow the kind again but shorter than the 0.1 s clip, so the first
    // source is still busy and cannot be the one handed out.
    world.RunFrames(1);
    const auto next = audio.Play(Kind::Tips);
    ASSERT_TRUE(next) << "the next frame plays it again";
    EXPECT_NE(next, first) << "on another source: the first is still playing";
    EXPECT_TRUE(first->AudioSource->IsPlaying());
    EXPECT_FALSE(audio.Play(Kind::Tips));
}

// The cleanup step runs with the routines, after Update; still, a kind asked for from Update
// every frame sounds every frame, and twice in one frame only once.
TEST_F(Audio, AKindAskedForFromUpdateEveryFrameSoundsEveryFrame) {
    struct Asker : engine::Component {
        IAudioPlayer* audio = nullptr;
        std::vector<bool> started;
        void Update() override {
            started.push_back(static_cast<bool>(audio->Play(Kind::Tips)));
            EXPECT_FALSE(audio->Play(Kind::Tips)) << "a second time in the frame";
        }
    };
    auto& asker = GameObject::Create("Asker").AddComponent<Asker>();
    // Set before the first frame runs, since Update uses the pointer without a check.
    asker.audio = &Player(4);
    world.RunFrames(6);
    EXPECT_THAT(asker.started, ElementsAre(true, true, true, true, true, true));
}

TEST_F(Audio, DifferentKindsInOneFrameEachGetASourceSetUpFromTheirDescription) {
    AudioPlayer& audio = Player(2);
    EXPECT_EQ(AudioPool().ChildCount(), 2u) << "the start sources are made at once";
    struct Case {
        Kind kind;
        const char* clip;
        float volume, pitch;
    };
    // Gems and NewPoliceCar share one clip but expect pitch 2 and 1, so the settings must come
    // from the description and not from the clip. A value of 1 stands where the description sets
    // nothing special.
    const Case cases[] = {
        {Kind::Tips, "Sounds/Short", 0.5f, 1},
        {Kind::Gems, "Sounds/Long", 1, 2},
        {Kind::NewPoliceCar, "Sounds/Long", 1, 1},
    };
    std::vector<AudioInstance*> sources;
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.kind));
        const auto source = audio.Play(c.kind);
        ASSERT_TRUE(source);
        const engine::AudioSource& s = *source->AudioSource;
        EXPECT_EQ(s.Clip, library.Load<engine::AudioClip>(c.clip));
        EXPECT_EQ(s.Volume(), c.volume);
        EXPECT_EQ(s.Pitch(), c.pitch);
        EXPECT_FALSE(s.Loop) << "the template loops; a sound effect never does";
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_EQ(source->GetGameObject().Parent(), &AudioPool());
        sources.push_back(source.Get());
    }
    EXPECT_NE(sources[0], sources[1]);
    EXPECT_NE(sources[1], sources[2]);
    EXPECT_NE(sources[0], sources[2]);
    EXPECT_EQ(AudioPool().ChildCount(), 3u) << "a pool of two grew by one for the third kind";
}

TEST_F(Audio, ASourceGoesBackToThePoolWithinAFrameOfItsSoundEnding) {
    AudioPlayer& audio = Player(1);
    const double start = engine::Time::TimeSinceStart();
    const auto tips = audio.Play(Kind::Tips);  // 0.1 s
    // A negative value means the source has not been seen idle yet. The loop ends at the first
    // frame that finds it inactive; after 100 frames without that, -1 remains and fails the lower
    // bound below.
    double idleAfter = -1;
    for (int frame = 0; frame < 100 && idleAfter < 0; ++frame) {
        world.RunFrames(1);
        if (!IsOut(tips))
            idleAfter = engine::Time::TimeSinceStart() - start;
    }
    // The small allowance absorbs rounding in the summed frame times. Together the two bounds
    // accept a return between 0.1 s and about 0.122 s after the start.
    EXPECT_GE(idleAfter, 0.1 - 1e-9) << "not taken back while its sound still played";
    EXPECT_LE(idleAfter, 0.1 + 2.0 / 91) << "at most a frame after the clip's end";
    EXPECT_EQ(audio.Play(Kind::Gems), tips)
        << "back in the pool: the one source is handed out again";
    EXPECT_EQ(AudioPool().ChildCount(), 1u);
}

TEST_F(Audio, ANewPoolReplacesTheOldWhoseSourcesAreNeverHandedOutAgain) {
    AudioPlayer& audio = Player(2);
    const auto old = audio.Play(Kind::Tips);
    GameObject* oldIdle = nullptr;
    // One of the two sources is playing, so the other child is the idle one that the new pool must
    // not pick up.
    for (std::size_t i = 0; i < AudioPool().ChildCount(); ++i) {
        if (&AudioPool().Child(i) != &old->GetGameObject())
            oldIdle = &AudioPool().Child(i);
    }
    ASSERT_NE(oldIdle, nullptr);

    audio.CreateAudioSourcePool(1);
    EXPECT_EQ(AudioPool().ChildCount(), 3u) << "the old sources stay under Audio pool";
    std::vector<GameObject*> handedOut;
    // A failed ASSERT leaves only this lambda. An empty source is reported and not dereferenced,
    // but the test continues with the next call.
    const auto note = [&](const Ref<AudioInstance>& source) {
        ASSERT_TRUE(source);
        handedOut.push_back(&source->GetGameObject());
    };
    // The new pool holds one source, which Gems takes. NewPoliceCar then forces it to grow,
    // bringing the children from 3 to 4.
    note(audio.Play(Kind::Gems));
    note(audio.Play(Kind::NewPoliceCar));
    EXPECT_EQ(AudioPool().ChildCount(), 4u)
        << "the new pool grew instead of taking an old idle one";

    world.Advance(1);  // every sound has ended
    EXPECT_FALSE(IsOut(old)) << "the old pool's source went back to the old pool";
    EXPECT_FALSE(oldIdle->ActiveSelf());
    // The new pool now has two idle sources for three kinds in one frame, so it grows once more,
    // from 4 children to 5. Taking either old source would have kept the count at 4.
    for (Kind kind : {Kind::Tips, Kind::Gems, Kind::NewPoliceCar})
        note(audio.Play(kind));
    EXPECT_EQ(AudioPool().ChildCount(), 5u);
    for (GameObject* source : handedOut) {
        EXPECT_NE(source, &old->GetGameObject());
        EXPECT_NE(source, oldIdle);
    }
}

TEST_F(Audio, PlayingAKindWithoutADescriptionOrBeforeAnyPoolIsAnError) {
    {
        // This player never gets a pool, so even a kind that has a description cannot be played.
        AudioPlayer early(&resources, runner);
        EXPECT_THROW(early.Play(Kind::Tips), std::logic_error);
    }
    AudioPlayer& audio = Player(1);
    const struct {
        Kind kind;
        const char* message;
    } cases[] = {
        {Kind::None, "no sound description of kind 'None' under 'ScriptableObjects/AudioData'"},
        {Kind::BoosterActivation, "kind 'BoosterActivation'"},
        {static_cast<Kind>(99), "kind '99'"},
    };
    // Another exception type would escape the handler and fail the test, so this also fixes which
    // error is raised. A number with no enumerator, such as 99, must appear in the message as that
    // number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            audio.Play(c.kind);
            ADD_FAILURE() << "played a kind that has no description";
        } catch (const engine::ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // Tips was not among the failing kinds, and no frame has run since. The pool of one still
    // having a single child shows that a failed lookup ends before a source is taken or added.
    const auto tips = audio.Play(Kind::Tips);
    ASSERT_TRUE(tips) << "the failed calls did not count as played";
    EXPECT_EQ(tips->GetGameObject().Parent()->ChildCount(), 1u) << "nor did they take a source";
}

class TwoOfAKind : public Audio {
protected:
    TwoOfAKind() : Audio(SIREN_TEST_DATA_DIR "/audio_player_same_kind_twice") {}
};

TEST_F(TwoOfAKind, ConstructionFailsNamingBothDescriptions) {
    try {
        AudioPlayer audio(&resources, runner);
        ADD_FAILURE() << "made a player with two descriptions of one kind";
    } catch (const engine::ContentError& e) {
        EXPECT_STREQ(e.what(),
                     "two sound descriptions of kind 'Tips': ScriptableObjects/AudioData/Coin and "
                     "ScriptableObjects/AudioData/Coin2");
    }
    EXPECT_TRUE(RootsNamed("Audio pool").empty());
    EXPECT_THROW({ AudioPlayer audio(&resources, nullptr); }, std::logic_error)
        << "a missing runner is an error, not a crash";
}

TEST_F(Audio, WithItsRoutineStoppedFromOutsideThePlayerCatchesUpAtTheNextSound) {
    AudioPlayer& audio = Player(1);
    const auto tips = audio.Play(Kind::Tips);
    // This halts the player's own cleanup routine, which normally returns finished sources and
    // clears the record of kinds played in the frame. Both are left stale while the half second
    // passes, well beyond the 0.1 s clip.
    runner->StopAllCoroutines();  // as the level's removal does
    world.Advance(0.5);
    EXPECT_FALSE(tips->AudioSource->IsPlaying());
    EXPECT_TRUE(IsOut(tips)) << "nobody takes finished sources back meanwhile";

    // The only source is still marked as out at this moment, so the pool has to grow and the
    // result differs from tips. The call also gets the routine going again, which the next frame
    // confirms.
    const auto again = audio.Play(Kind::Tips);
    ASSERT_TRUE(again) << "a kind from frames ago is not muted by the stale frame record";
    EXPECT_NE(again, tips);
    EXPECT_FALSE(audio.Play(Kind::Tips)) << "still once a frame";
    world.RunFrames(1);
    EXPECT_FALSE(IsOut(tips)) << "the restarted routine took the finished source back";
    EXPECT_TRUE(IsOut(again)) << "the playing one stays out";
}

using siren::testing::TestGame;

TEST_F(Audio, RegisteringInTwoScenesKeepsOnePlayerAndGivesItAFreshPoolEachTime) {
    DependencyContainer container;
    container.RegisterSingle<IResourceProvider, ResourceProvider>();
    container.RegisterSingle<ICoroutineRunner>(runner);
    TestGame game(&container);
    // The level builds nothing, so whatever is found after the load has survived from before it.
    world.engine.GetScenes().Register("Level", [](engine::Scene&) {});
    // Each call makes a new instruction object, as every scene would bring its own, but they share
    // one container. That is how the second run can find the player registered by the first.
    const auto boot = [&](int poolSize) {
        auto& instruction = GameObject::Create("Boot").AddComponent<BI_RegisterAudioPlayer>();
        instruction.AudioPoolSize = poolSize;
        EXPECT_TRUE(instruction.Execute(&game).IsDone()) << "complete at once";
    };

    boot(2);
    IAudioPlayer* first = container.Single<IAudioPlayer>();
    ASSERT_NE(first, nullptr);
    const auto playing = first->Play(Kind::Gems);
    engine::Scenes::LoadAsync("Level", engine::LoadSceneMode::Single);
    world.RunFrames(3);
    EXPECT_TRUE(playing) << "Audio pool and its sources outlive the scene";
    EXPECT_EQ(AudioPool().ChildCount(), 2u);

    boot(3);
    EXPECT_EQ(container.Single<IAudioPlayer>(), first);
    EXPECT_EQ(RootsNamed("Audio pool").size(), 1u);
    EXPECT_EQ(AudioPool().ChildCount(), 5u) << "a second pool of three beside the first";
}

// The shipped content in assets/.
class ShippedSounds : public Audio {
protected:
    ShippedSounds() : Audio(SIREN_ASSETS_DIR) {}
};

TEST_F(ShippedSounds, EveryKindPlaysAShortClipWhoseLengthIsItsFiles) {
    AudioPlayer& audio = Player(4);
    // All the kinds are played without a frame in between, which works because the once-a-frame
    // rule counts each kind separately. The pool of 4 has to grow to serve all 12.
    for (int k = 1; k <= 12; ++k) {
        const auto kind = static_cast<Kind>(k);
        SCOPED_TRACE(engine::EnumName(kind));
        const auto source = audio.Play(kind);
        ASSERT_TRUE(source);
        const engine::AudioClip* clip = source->AudioSource->Clip;
        ASSERT_NE(clip, nullptr);
        // The length stored with the clip is compared with the one read from the sound file, so
        // replacing a file without updating its description fails here.
        EXPECT_NEAR(clip->Length, engine::ReadWavLength(library.ContentFile(clip->File)), 1e-5)
            << "regenerate with tools/synth_sounds.py, which writes both";
        EXPECT_GT(clip->Length, 0.05f);
        EXPECT_LT(clip->Length, 1.5f);
    }
    EXPECT_THROW(audio.Play(Kind::None), engine::ContentError);
}

}  // namespace
}  // namespace kelvo
