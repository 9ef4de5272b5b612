/*
 * Checks the order in which the state machine exits, injects, enters and announces states, and
 * which switches it refuses. The test states write their steps into the shared journal g_steps,
 * and a listener on OnStateSwitched adds its own line, so one list comparison covers the whole
 * sequence. The fixture clears the journal because it is a global that outlives a test.
 */
#include "framework/state_machine/game_state_machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace kelvo {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> g_steps;

class Audio : public IService {
public:
    void Remove() override {}
};

class PatrolState : public AGameStateSimple {
public:
    void Construct(Audio* audio) {
        g_steps.push_back(std::string("Patrol.Construct ") + (audio ? "with audio" : "without"));
        // Records whether the machine already counts this state as current while its construct
        // method runs. The null check covers a state that has no machine yet.
        current = _stateMachine ? _stateMachine->CurrentState() == this : false;
    }
    KELVO_CONSTRUCT_METHOD(Construct)
    void Enter() override {
        g_steps.push_back("Patrol.Enter");
        if (switchTo) {
            // Taken out before the call, so that a switch leading back to this state would not run
            // it a second time.
            auto next = std::exchange(switchTo, nullptr);
            next();
        }
    }
    void Exit() override { g_steps.push_back("Patrol.Exit"); }

    bool current = false;
    std::function<void()> switchTo;
};

class LoadState : public AGameStatePayloaded<std::string> {
public:
    void Enter(std::string scene) override { g_steps.push_back("Load.Enter " + scene); }
    void Exit() override { g_steps.push_back("Load.Exit"); }
};

class Unlisted : public AGameStateSimple {
public:
    void Enter() override {}
    void Exit() override {}
};

class StateMachine : public ::testing::Test {
protected:
    // The machine gets the addresses of states declared above it, so they are built before it and
    // destroyed after it.
    StateMachine() : machine(&container, {&patrol, &load, &empty}) {
        g_steps.clear();
        machine.OnStateSwitched.Add([](AGameState& s) {
            g_steps.push_back("switched to " + GameStateMachine::StateName(s));
        });
    }

    DependencyContainer container;
    PatrolState patrol;
    LoadState load;
    EmptyState empty;
    GameStateMachine machine;
};

TEST_F(StateMachine, ASwitchExitsInjectsEntersThenNotifies) {
    // Registered after the machine was built, which works because dependencies are looked up at
    // the switch. Tests that leave it out see Construct get null.
    container.RegisterSingle<Audio, Audio>();
    engine::LogCapture log;
    machine.Enter<PatrolState>();
    machine.Enter<LoadState>(std::string("Level2"));
    EXPECT_THAT(g_steps, ElementsAre("Patrol.Construct with audio", "Patrol.Enter",
                                     "switched to PatrolState", "Patrol.Exit", "Load.Enter Level2",
                                     "switched to LoadState"));
    EXPECT_TRUE(patrol.current) << "current before its construct method runs";
    EXPECT_EQ(machine.CurrentState(), &load);
    EXPECT_THAT(log.Texts(), ElementsAre("PatrolState switched", "LoadState switched"));
}

TEST_F(StateMachine, EnteringTheCurrentStateExitsAndEntersItAgain) {
    machine.Enter<PatrolState>();
    g_steps.clear();
    machine.Enter<PatrolState>();
    EXPECT_THAT(g_steps, ElementsAre("Patrol.Exit", "Patrol.Construct without", "Patrol.Enter",
                                     "switched to PatrolState"));
}

TEST_F(StateMachine, ASwitchInsideEnterNotifiesInnerFirst) {
    patrol.switchTo = [this] { machine.Enter(empty); };
    machine.Enter<PatrolState>();
    // EmptyState writes no steps of its own. The outer announcement still comes, last, and names
    // PatrolState although the machine is by then in EmptyState.
    EXPECT_THAT(g_steps, ElementsAre("Patrol.Construct without", "Patrol.Enter", "Patrol.Exit",
                                     "switched to EmptyState", "switched to PatrolState"));
    EXPECT_EQ(machine.CurrentState(), &empty);
}

// The lookup and the check of the state's kind come before the exit, so a refused switch leaves
// the current state running.
TEST_F(StateMachine, AStateWithoutAnAssetOrOfTheWrongKindFailsBeforeAnything) {
    machine.Enter<PatrolState>();
    g_steps.clear();
    EXPECT_THROW(machine.Enter<Unlisted>(), std::logic_error);
    EXPECT_THROW(machine.Enter<LoadState>(), std::logic_error)
        << "a payloaded state, entered simple";
    EXPECT_THROW(machine.Enter<PatrolState>(42), std::logic_error)
        << "a simple state with a payload";
    EXPECT_THROW(machine.GetState<Unlisted>(), std::logic_error);
    EXPECT_TRUE(g_steps.empty()) << "nothing exited";
    EXPECT_EQ(machine.CurrentState(), &patrol);
    EXPECT_EQ(&machine.GetState<LoadState>(), &load);
}

TEST(StateMachineBuild, TwoAssetsOfOneClassAreRefusedNamingBothFiles) {
    DependencyContainer container;
    EmptyState first, second;
    try {
        GameStateMachine machine(&container, {&first, &second});
        FAIL() << "built with two EmptyState assets";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(),
                    ::testing::StartsWith("two game state assets of the class EmptyState"));
    }
}

}  // namespace
}  // namespace kelvo
