/*
 * Starts the framework as an app would, from a first scene holding a BootstrapGame and, in some
 * tests, a Boot, and checks the game root, its services and its state machine. Startup writes the
 * state files into a temporary folder, makes the library that reads them current and then creates
 * the world. Tests register scenes as builder functions, load them by name and run frames. Note
 * steps write to a journal that shows how far a boot got, while RunUntil serves the boots that
 * wait on real time.
 */
#include "framework/boot/bootstrap_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/content/class_registry.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/test_world.h"
#include "engine/ui/canvas_group.h"
#include "framework/boot/framework_instructions.h"
#include "framework/framework_classes.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/game_states_provider.h"
#include "framework/services/resource_provider.h"
#include "framework/services/scene_loader.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Task;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes "<label>" when run, and which root it was given.
class Note : public BootInstruction {
public:
    Note(std::vector<std::string>& journal, std::string label, std::function<Task()> result = {})
        : _journal(journal), _label(std::move(label)), _result(std::move(result)) {}
    // The label is written before the result is made, so a step that throws or fails still appears
    // in the journal.
    Task Execute(IGame* game) override {
        _journal.push_back(_label);
        lastGame = game;
        return _result ? _result() : Task::Completed();
    }
    // Shared by all notes and not reset between tests, so it means something only after a note has
    // run in the current test.
    static inline IGame* lastGame = nullptr;

private:
    std::vector<std::string>& _journal;
    std::string _label;
    std::function<Task()> _result;
};

// The framework states as content, scenes built in code.
class Startup : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so folder and root already exist here. The
    // comma operator runs Prepare first and then passes root on, which puts the state files on
    // disk before the library is constructed.
    Startup() : library((Prepare(folder), root), Classes()) {
        // Set before the world is created, so that a library is current for as long as a world
        // exists.
        engine::ContentLibrary::SetCurrent(&library);
        world = std::make_unique<engine::testing::TestWorld>();
    }
    ~Startup() override {
        // The world goes first, while the library is still current and the journal its notes refer
        // to is still alive. Left to member order, the journal would be destroyed before the
        // world.
        world.reset();
        engine::ContentLibrary::SetCurrent(nullptr);
    }
    static bool Prepare(const siren::testing::TempFolder& folder) {
        for (const std::string name : {"BootState", "LoadSceneState", "EmptyState"}) {
            // For "BootState" this writes BootState.json with the content {"class": "BootState"}.
            folder.Write("Resources/ScriptableObjects/GameStates/" + name + ".json",
                         R"({"class": ")" + name + R"("})");
        }
        return true;
    }
    static engine::ClassRegistry& Classes() {
        // Built on the first call and shared by the tests after it; a function-local static also
        // outlives each fixture's library.
        static engine::ClassRegistry registry = [] {
            engine::ClassRegistry r;
            RegisterFrameworkClasses(r);
            return r;
        }();
        return registry;
    }

    // The first scene: the bootstrap with its loading screen, and a Boot of `labels`.
    BootstrapGame& AddBootstrap() {
        auto& object = GameObject::Create("Bootstrap");
        // The cover is a child of the bootstrap object, so whatever keeps that object through a
        // scene load keeps the cover with it.
        auto& cover = GameObject::Create("LoadingScreen", &object);
        auto& group = cover.AddComponent<engine::CanvasGroup>();
        group.SetAlpha(1);
        auto& screen = cover.AddComponent<LoadingScreen>(Ref<engine::CanvasGroup>(&group));
        return object.AddComponent<BootstrapGame>(Ref<LoadingScreen>(&screen));
    }
    Boot& AddBoot(std::vector<Ref<BootInstruction>> instructions) {
        auto& boot = GameObject::Create("Boot").AddComponent<Boot>();
        boot.Instructions = std::move(instructions);
        return boot;
    }
    Ref<BootInstruction> Step(std::string label, std::function<Task()> result = {}) {
        // Uses the label before the next statement moves it into the note.
        auto& object = GameObject::Create(label);
        return Ref<BootInstruction>(
            &object.AddComponent<Note>(journal, std::move(label), std::move(result)));
    }
    template <typename T, typename... A>
    T& Instruction(A&&... args) {
        return GameObject::Create("instruction").AddComponent<T>(std::forward<A>(args)...);
    }
    void Register(const std::string& name, std::function<void()> build) {
        // The builder is copied into the scene's entry and runs at each load of that name, so what
        // it captures by reference must still be alive then.
        world->engine.GetScenes().Register(name, [build](engine::Scene&) { build(); });
    }
    void Load(const std::string& name) {
        // Single mode replaces the scene loaded before. The load is only requested here and needs
        // the frames below to take place.
        world->engine.GetScenes().LoadAsync(name, engine::LoadSceneMode::Single);
        world->RunFrames(2);
    }
    // Frames until `done`; bounded so a broken walk fails instead of hanging.
    void RunUntil(const std::function<bool()>& done) {
        // Gives up after 20000 rounds, at least 4 seconds of sleeping, without reporting it; the
        // checks after the call have to notice.
        for (int i = 0; i < 20000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            world->RunFrames(1);
        }
    }
    // Looks the machine up on each call, because some tests replace the world and with it the
    // game. A bootstrap must already have created the game.
    IGameStateMachine& Machine() { return *BootstrapGame::Game()->GameStateMachine(); }
    std::vector<std::string> Switches() {
        std::vector<std::string> names;
        for (const AGameState* s : switched)
            names.push_back(GameStateMachine::StateName(*s));
        return names;
    }
    void WatchSwitches() {
        // Keeps pointers to the states, which Switches turns into names later, so the states must
        // still exist when it is called.
        Machine().OnStateSwitched.Add([this](AGameState& s) { switched.push_back(&s); });
    }

    siren::testing::TempFolder folder{"siren-bootstrap"};
    const std::filesystem::path root = folder.Path();
    engine::ContentLibrary library;
    std::unique_ptr<engine::testing::TestWorld> world;
    std::vector<std::string> journal;
    std::vector<const AGameState*> switched;
};

TEST_F(Startup, TheRootHoldsTheCoreServicesAndOutlivesSceneLoads) {
    Register("First", [this] { AddBootstrap(); });
    Register("Other", [] { GameObject::Create("Street"); });
    Load("First");
    IGame* game = BootstrapGame::Game();
    ASSERT_NE(game, nullptr);
    IDependencyContainer& c = *game->DependencyContainer();
    EXPECT_EQ(c.Single<IGame>(), game);
    EXPECT_EQ(c.Single<IDependencyContainer>(), &c);
    EXPECT_EQ(c.Single<IGameStateMachine>(), game->GameStateMachine());
    EXPECT_NE(c.Single<ICoroutineRunner>(), nullptr);
    EXPECT_NE(c.Single<IResourceProvider>(), nullptr);
    EXPECT_NE(c.Single<ISceneLoader>(), nullptr);
    EXPECT_NE(c.Single<ILoadingScreen>(), nullptr);
    ASSERT_NE(c.Single<IGameStatesProvider>(), nullptr);
    // One state for each of the three files Prepare writes.
    EXPECT_EQ(c.Single<IGameStatesProvider>()->GameStates().size(), 3u);
    EXPECT_EQ(game->GameStateMachine()->CurrentState(), nullptr) << "building enters no state";

    // A routine on the process-wide runner goes on through a load that replaces its scene.
    int steps = 0;
    // The counter is a parameter and not a capture: the lambda is a temporary that is gone after
    // this statement, while parameters live on in the coroutine's own frame. The reference still
    // needs steps to stay in scope while frames run.
    c.Single<ICoroutineRunner>()->StartCoroutine([](int& n) -> engine::Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame{};
        }
    }(steps));
    Load("Other");
    // Counted from here, so the test doesn't depend on how many frames the load took: three more
    // frames must give exactly three more steps.
    const int afterLoad = steps;
    world->RunFrames(3);
    EXPECT_EQ(steps, afterLoad + 3);
    EXPECT_EQ(BootstrapGame::Game(), game);
    EXPECT_NE(world->engine.GetScenes().FindObjectOfType<LoadingScreen>(), nullptr)
        << "the loading screen goes along with the bootstrap object";
}

TEST_F(Startup, ALoadingScreenOutsideTheBootstrapObjectIsKeptToo) {
    Register("First", [] {
        // The bootstrap object and this canvas are separate roots, and the screen sits one level
        // below the canvas, so keeping the bootstrap object alone would lose it.
        auto& cover = GameObject::Create("Canvas");
        auto& group = cover.AddComponent<engine::CanvasGroup>();
        auto& screen = GameObject::Create("Cover", &cover)
                           .AddComponent<LoadingScreen>(Ref<engine::CanvasGroup>(&group));
        GameObject::Create("Bootstrap").AddComponent<BootstrapGame>(Ref<LoadingScreen>(&screen));
    });
    Register("Other", [] { GameObject::Create("Street"); });
    Load("First");
    Load("Other");
    auto* screen = world->engine.GetScenes().FindObjectOfType<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    // The container must still answer with the very screen found in the scene after the load, not
    // with an empty entry.
    EXPECT_EQ(BootstrapGame::Game()->DependencyContainer()->Single<ILoadingScreen>(),
              static_cast<ILoadingScreen*>(screen));
}

// The Boot and the bootstrap wake in the same frame, in either order.
TEST_F(Startup, ABootEntersBootStateOnceWithItsOwnListWhicheverWakesFirst) {
    for (const bool bootFirst : {true, false}) {
        SCOPED_TRACE(bootFirst ? "Boot first" : "bootstrap first");
        // Reset before the assignment: make_unique runs first in an assignment, so the old and the
        // new world would otherwise exist side by side for a moment.
        world.reset();
        world = std::make_unique<engine::testing::TestWorld>();
        journal.clear();
        switched.clear();
        Register("First", [this, bootFirst] {
            if (bootFirst)
                AddBoot({Step("a"), Step("b")});
            AddBootstrap();
            if (!bootFirst)
                AddBoot({Step("a"), Step("b")});
        });
        world->engine.GetScenes().LoadAsync("First", engine::LoadSceneMode::Single);
        world->RunFrames(1);
        // An ASSERT, because WatchSwitches goes through the game pointer and would crash on null.
        ASSERT_NE(BootstrapGame::Game(), nullptr);
        WatchSwitches();
        world->RunFrames(5);
        EXPECT_THAT(journal, ElementsAre("a", "b"));
        EXPECT_EQ(Note::lastGame, BootstrapGame::Game());
        EXPECT_EQ(Machine().CurrentState(), &Machine().GetState<BootState>());
    }
}

TEST_F(Startup, LoadingTheFirstSceneAgainKeepsTheRootAndRunsItsBootAgainstIt) {
    Register("First", [this] {
        AddBootstrap();
        AddBoot({Step("boot")});
    });
    // This load creates the root; the second one builds another bootstrap and another Boot from
    // the same builder.
    Load("First");
    IGame* game = BootstrapGame::Game();
    Load("First");
    EXPECT_EQ(BootstrapGame::Game(), game);
    EXPECT_EQ(world->engine.GetScenes().FindObjectsOfType<BootstrapGame>().size(), 1u)
        << "the second copy removed itself";
    // The Boot of each load ran its list once, the second time with the game of the first load.
    EXPECT_THAT(journal, ElementsAre("boot", "boot"));
    EXPECT_EQ(Note::lastGame, game);
}

TEST_F(Startup, TheLevelCountPicksTheLevelScene) {
    const struct {
        int levelCount;
        int scene;
    } cases[] = {{1, 1}, {2, 2}, {3, 1}, {0, 2}, {10, 2}, {11, 1}};
    // Odd counts give scene 1 and even ones scene 2; 0 counts as even, so it gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(Game::LevelSceneNumber(c.levelCount), c.scene) << c.levelCount;

    int levelCount = 4;
    // The reader is static state and refers to a local variable, so it has to be cleared before
    // this test ends. A count of 4 is even and leads to Level2.
    Game::SetLevelCountReader([&](const IDependencyContainer&) { return levelCount; });
    Register("First", [this] {
        AddBootstrap();
        AddBoot({Ref<BootInstruction>(&Instruction<BI_LoadSceneFromProgress>())});
    });
    std::string loaded;
    Register("Level1", [&] { loaded = "Level1"; });
    Register("Level2", [&] { loaded = "Level2"; });
    Load("First");
    world->Advance(1.5);  // the loading screen's fade, then the load
    EXPECT_EQ(loaded, "Level2");
    // Drops the reference to levelCount and also sets up the next check, where no reader is
    // present.
    Game::SetLevelCountReader({});
    EXPECT_THROW(BootstrapGame::Game()->LoadCurrentLevel(), std::logic_error)
        << "without a progress store there is no level count";
}

class BootStates : public Startup {
protected:
    // The scene has no Boot, so no state is entered until a test does it. Watching comes after the
    // load because the machine doesn't exist before it.
    BootStates() {
        Register("First", [this] { AddBootstrap(); });
        Load("First");
        WatchSwitches();
    }
};

TEST_F(BootStates, AListOfInstantStepsHasFinishedWithItsSwitchWhenTheEnterReturns) {
    auto& inject = Instruction<BI_InjectDependencies>();
    auto& injector = GameObject::Create("Injector").AddComponent<MonoDependencyInjector>();
    inject.Injectors = {Ref<MonoDependencyInjector>(&injector)};
    auto& enter = Instruction<BI_EnterGameStateSimple>();
    enter.GameState = &Machine().GetState<EmptyState>();

    // The list is the payload of the enter call, and its last step enters EmptyState while
    // BootState is still being entered.
    Machine().Enter<BootState, BootInstructionList>(
        {Ref<BootInstruction>(&Instruction<BI_RegisterMonoFactory>()),
         Ref<BootInstruction>(&inject), Ref<BootInstruction>(&enter)});
    EXPECT_EQ(Machine().CurrentState(), &Machine().GetState<EmptyState>());
    // A switch is announced after the state's enter has run, so the nested one is reported first.
    // The last name reported is therefore not the current state, which is EmptyState.
    EXPECT_THAT(Switches(), ElementsAre("EmptyState", "BootState")) << "inner switch first";
    EXPECT_NE(BootstrapGame::Game()->DependencyContainer()->Single<IMonoFactory>(), nullptr);
}

TEST_F(BootStates, ADelayInTheMiddleReturnsToTheCallerAndTheRestRunsOnTheMainThreadLater) {
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    // Taken before the delay step is even created, so the measured time can't come out shorter
    // than the delay.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration waited{};
    auto after = Step("after", [&] {
        onMain = std::this_thread::get_id() == mainThread;
        waited = std::chrono::steady_clock::now() - start;
        return Task::Completed();
    });
    // Enter returns with the walk still pending. The last step writes to locals of this test by
    // reference, so frames have to run here until it has been executed.
    Machine().Enter<BootState, BootInstructionList>(
        {Step("before"), Ref<BootInstruction>(&Instruction<BI_Delay>(500)), after});
    EXPECT_THAT(journal, ElementsAre("before")) << "Enter returned at the delay";
    RunUntil([&] { return journal.size() == 2; });
    EXPECT_THAT(journal, ElementsAre("before", "after"));
    EXPECT_TRUE(onMain);
    EXPECT_GE(waited, std::chrono::milliseconds(500));
}

TEST_F(BootStates, ABundleWithADelayHoldsTheNextStepUntilItsStateIsEntered) {
    auto& enter = Instruction<BI_EnterGameStateSimple>();
    enter.GameState = &Machine().GetState<EmptyState>();
    auto& bundle = Instruction<BootInstructionBundle>();
    bundle.BootInstructions = {Ref<BootInstruction>(&Instruction<BI_Delay>(250)),
                               Ref<BootInstruction>(&enter)};
    // Filled in while the step runs, since checking the state after the walk would not show that
    // the bundle had finished first.
    const AGameState* stateWhenNext = nullptr;
    auto next = Step("next", [&] {
        stateWhenNext = Machine().CurrentState();
        return Task::Completed();
    });
    // The bundle's second member leaves BootState, yet "next" still runs: the walk goes on after
    // the machine has moved to another state.
    Machine().Enter<BootState, BootInstructionList>({Ref<BootInstruction>(&bundle), next});
    EXPECT_TRUE(journal.empty());
    RunUntil([&] { return !journal.empty(); });
    EXPECT_EQ(stateWhenNext, &Machine().GetState<EmptyState>());
}

// The game cannot go on from half a boot: the engine stops, with the scene's file, the step
// and the fault for the app to show.
TEST_F(BootStates, AFailingStepEndsTheStartNamingTheFileTheStepAndTheFault) {
    const struct {
        const char* name;
        std::function<Task()> result;
    } failures[] = {
        {"thrown", []() -> Task { throw std::runtime_error("no save folder"); }},
        {"failed task", [] { return Task::Failed("no save folder"); }},
        {"failed later",
         [] { return Task::Run([] { throw std::runtime_error("no save folder"); }); }},
    };
    // Each case gets a new world, because a failure stops the engine and the stop error would
    // carry over into the next case.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        world.reset();
        world = std::make_unique<engine::testing::TestWorld>();
        journal.clear();
        Register("First", [this] { AddBootstrap(); });
        Load("First");
        Machine().Enter<BootState, BootInstructionList>(
            {Step("first"), Step("bad", f.result), Step("never")});
        // Waits for the stop error and not for the journal: in the last case "bad" is in the
        // journal before its task has failed.
        RunUntil([&] { return world->engine.StopError().has_value(); });
        EXPECT_THAT(journal, ElementsAre("first", "bad"));
        // The file name is formed from the scene's name, "First", although the scene is built in
        // code and no such file is written.
        EXPECT_EQ(world->engine.StopError(),
                  "Scenes/First.json: the boot stopped at object 'bad', component Note: no save "
                  "folder");
        EXPECT_EQ(Machine().CurrentState(), &Machine().GetState<BootState>());
    }
}

TEST_F(BootStates, LeavingBootStateFadesTheCoverOut) {
    auto* group = world->engine.GetScenes().FindObjectOfType<engine::CanvasGroup>();
    // An empty list is valid and switches nothing by itself, so the machine stays in BootState
    // until the next line leaves it.
    Machine().Enter<BootState, BootInstructionList>({});
    Machine().Enter<EmptyState>();
    world->Advance(1);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(BootStates, EachLoadTellsTheSubscribersThatCameBeforeIt) {
    Register("Level1", [] { GameObject::Create("City"); });
    auto& load = Machine().GetState<LoadSceneState>();
    int early = 0;
    int late = 0;
    load.OnSceneLoaded.Add([&] { ++early; });
    auto* group = world->engine.GetScenes().FindObjectOfType<engine::CanvasGroup>();
    // AddBootstrap starts with the cover up; lowering it makes the load state fade it in first,
    // which is the wait checked below.
    group->SetAlpha(0);
    Machine().Enter<LoadSceneState, std::string>("Level1");
    // The fade takes longer than 0.3 seconds, so the scene can't have been loaded yet; one more
    // second covers the rest of the fade and the load.
    world->Advance(0.3);
    EXPECT_EQ(early, 0) << "the load waits for the cover";
    world->Advance(1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(group->Alpha(), 1.0f) << "the cover stays up until a boot state is left";
    // Added between the two loads, so it must hear of the second one only. The earlier subscriber
    // stays at 1, which shows that a subscription is used up by the load it reports.
    load.OnSceneLoaded.Add([&] { ++late; });
    Machine().Enter<LoadSceneState, std::string>("Level1");
    world->Advance(1.5);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

}  // namespace
}  // namespace kelvo
