#include "framework/services/total_playtime_counter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/prefs/key_value_store.h"
#include "engine/test_world.h"
#include "framework/container/dependency_container.h"

namespace kelvo {
namespace {

using engine::testing::TestWorld;

class Playtime : public ::testing::Test {
protected:
    explicit Playtime(double frameTime = 1.0 / 91.0) : world(Options(frameTime)) {
        engine::KeyValueStore::SetCurrent(store.get());
        runner = &engine::GameObject::Create("Runner").AddComponent<CoroutineRunner>();
        runner->Construct();
    }
    static engine::EngineOptions Options(double frameTime) {
        engine::EngineOptions options;
        options.fixedDeltaTime = frameTime;
        return options;
    }
    // Gives -1 when nothing is stored, which keeps a missing key apart from a saved 0.
    int Saved() const { return store->GetInt(TotalPlaytimeCounter::TotalPlaytimeKey, -1); }

    // Made before the world, so it outlives everything that may save into it.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    TestWorld world;
    CoroutineRunner* runner;
};

struct Session {
    int frames;
    float timeScale;
};

// One run of the parameterized test. An empty stored value leaves the key unset, and saved needs
// one entry per session.
struct TruncationCase {
    const char* name;
    std::optional<int> stored;
    double frameTime;
    std::vector<Session> sessions;  // one counter each, removed at its end
    std::vector<int> saved;         // after each session
};

// GoogleTest finds this by name and prints the case's name instead of its raw bytes.
void PrintTo(const TruncationCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaytimeTruncation : public Playtime, public ::testing::WithParamInterface<TruncationCase> {
protected:
    // The frame length has to be known when the world is built. GoogleTest sets the parameter
    // before it constructs the fixture, so GetParam works here.
    PlaytimeTruncation() : Playtime(GetParam().frameTime) {}
};

TEST_P(PlaytimeTruncation, EachSaveKeepsTheWholeSecondsCounted) {
    const TruncationCase& c = GetParam();
    if (c.stored)
        store->SetInt(TotalPlaytimeCounter::TotalPlaytimeKey, *c.stored);
    std::vector<int> saved;
    for (const Session& s : c.sessions) {
        // A paused frame first, so that the counter's first step, which counts the frame it is
        // made in, adds nothing and the session counts exactly its own frames.
        engine::Time::SetTimeScale(0);
        world.RunFrames(1);
        engine::Time::SetTimeScale(s.timeScale);
        // A new counter for each session, so it can continue only from what the previous Remove
        // stored.
        TotalPlaytimeCounter counter(runner);
        world.RunFrames(s.frames);
        counter.Remove();
        saved.push_back(Saved());
    }
    EXPECT_EQ(saved, c.saved);
}

const TruncationCase kTruncationCases[] = {
    {"StoredTotalPlusPlay", 120, 0.1, {{57, 1}}, {125}},
    {"FreshStartBeginsAtZero", std::nullopt, 0.1, {{25, 1}}, {2}},
    {"EachSaveDropsItsFraction", std::nullopt, 0.1, {{6, 1}, {6, 1}}, {0, 0}},
    {"FractionsDoNotAddUpAcrossSaves", 10, 0.1, {{9, 1}, {9, 1}, {11, 1}}, {10, 10, 11}},
    {"WholeSecondsAreKept", 0, 0.25, {{12, 1}}, {3}},
    {"PausedTimeIsNotCounted", 30, 0.1, {{500, 0}}, {30}},
    {"ScaledTimeIsCounted", 0, 0.1, {{25, 2}}, {5}},
    // 80 hours in, a frame of 1/91 s is below half a float's step: a float total would stop.
    {"LongPlayStillCounts", 288000, 1.0 / 91, {{910, 1}}, {288010}},
    // No play takes time away: a total saved below 0 is damage, and counting starts at 0.
    {"ANegativeStoredTotalStartsAtZero", -50, 0.1, {{25, 1}}, {2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlaytimeTruncation, ::testing::ValuesIn(kTruncationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Playtime, CountsFromTheFrameItStartsInAndSavesWhenRemoved) {
    world.RunFrames(3);
    TotalPlaytimeCounter counter(runner);
    EXPECT_FLOAT_EQ(counter.TotalPlaytime(), 1.0f / 91) << "the first step runs at once";
    world.RunFrames(90);
    EXPECT_FLOAT_EQ(counter.TotalPlaytime(), 1.0f);
    EXPECT_FALSE(store->HasKey(TotalPlaytimeCounter::TotalPlaytimeKey))
        << "nothing in the first 30 s";

    counter.Remove();
    EXPECT_EQ(Saved(), 1);
    world.RunFrames(91);
    EXPECT_FLOAT_EQ(counter.TotalPlaytime(), 1.0f) << "removing stops the count";
}

// A crash skips the teardown that saves: the total is saved every 30 s of counted play too,
// so a crash loses at most the last 30 s.
TEST_F(Playtime, TheTotalIsAlsoSavedEveryThirtySecondsOfPlay) {
    store->SetInt(TotalPlaytimeCounter::TotalPlaytimeKey, 100);
    auto counter = std::make_unique<TotalPlaytimeCounter>(runner);
    world.Advance(29.5);
    EXPECT_EQ(Saved(), 100) << "not before 30 s";
    world.Advance(1);
    EXPECT_EQ(Saved(), 130);
    // Paused time brings no save closer.
    engine::Time::SetTimeScale(0);
    world.Advance(60);
    EXPECT_EQ(Saved(), 130);
    engine::Time::SetTimeScale(2);
    world.Advance(14.5);
    EXPECT_EQ(Saved(), 130);
    world.Advance(1);
    EXPECT_EQ(Saved(), 160) << "30 s of scaled time";
    engine::Time::SetTimeScale(1);
    // Gone without its teardown, as in a crash: the last of those saves stays.
    counter.reset();
    EXPECT_EQ(Saved(), 160);
}

TEST_F(Playtime, TheContainerMakesItAndItsRemovalSaves) {
    store->SetInt(TotalPlaytimeCounter::TotalPlaytimeKey, 40);
    DependencyContainer container;
    container.RegisterSingle<ICoroutineRunner>(runner);
    container.RegisterSingle<TotalPlaytimeCounter, TotalPlaytimeCounter>();
    world.Advance(2.5);
    // The tolerance of 0.02 s allows for the frame counted on creation and for rounding to whole
    // frames.
    EXPECT_NEAR(container.Single<TotalPlaytimeCounter>()->TotalPlaytime(), 42.5, 0.02);
    container.RemoveSingle<TotalPlaytimeCounter>();
    EXPECT_EQ(Saved(), 42);

    // The next one continues from the whole seconds saved.
    container.RegisterSingle<TotalPlaytimeCounter, TotalPlaytimeCounter>();
    // Starts at 42 and not 42.5, plus the one frame counted on creation.
    EXPECT_FLOAT_EQ(container.Single<TotalPlaytimeCounter>()->TotalPlaytime(), 42 + 1.0f / 91);
}

TEST_F(Playtime, WithoutARunnerItFailsToBeMade) {
    DependencyContainer container;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((container.RegisterSingle<TotalPlaytimeCounter, TotalPlaytimeCounter>()),
                 std::logic_error);
    EXPECT_EQ(container.Single<TotalPlaytimeCounter>(), nullptr);
}

TEST_F(Playtime, ACounterGoneWithoutRemovalStopsCountingAndSavesNothing) {
    store->SetInt(TotalPlaytimeCounter::TotalPlaytimeKey, 5);
    auto counter = std::make_unique<TotalPlaytimeCounter>(runner);
    // About 2.2 s of play, so a save on destruction would store 7 and not 5.
    world.RunFrames(200);
    counter.reset();
    world.RunFrames(3);  // a routine left running would write into the freed counter
    EXPECT_EQ(Saved(), 5);
}

}  // namespace
}  // namespace kelvo
