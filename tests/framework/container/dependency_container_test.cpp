/*
 * Registers, looks up, injects and removes services in a DependencyContainer and checks who gets
 * constructed, when Remove() is called and how long an instance lives. The small classes above the
 * tests each provide one situation, such as tied constructors, a throwing constructor or an
 * inherited construct method. Constructions and removals are written to one global journal, which
 * the fixture clears before each test, so a comparison with the whole journal also proves that
 * nothing else happened.
 */
#include "framework/container/dependency_container.h"

#include <gtest/gtest.h>

#include "engine/test_world.h"

#include <string>
#include <vector>

namespace kelvo {
namespace {

// Global because the services are constructed by the container, which has no way to hand them a
// journal.
std::vector<std::string> g_journal;

// Not an IService, so when a service is removed under this key, its Remove() has to be found
// through the implementing class.
class IAudio {
public:
    virtual ~IAudio() = default;
};

class Audio : public IAudio, public IService {
public:
    Audio() { g_journal.push_back("Audio made"); }
    void Remove() override { g_journal.push_back("Audio removed"); }
};

class Progress : public IService {
public:
    void Remove() override {}
};

// Constructors of 0, 2 and 2 parameters: the first with two wins.
class Picky : public IService {
public:
    Picky() : made("none") {}
    // Differs from the next constructor only in parameter order. The tie is settled by the
    // Constructors list below, where this pair comes first.
    Picky(IAudio* a, Progress* p) : made("first pair"), audio(a), progress(p) {}
    Picky(Progress* p, IAudio* a) : made("second pair"), audio(a), progress(p) {}
    using Constructors =
        kelvo::Constructors<Ctor<>, Ctor<IAudio, Progress>, Ctor<Progress, IAudio>>;
    void Remove() override {}

    // Tells which constructor ran, since both pairs fill the same fields.
    std::string made;
    IAudio* audio = nullptr;
    Progress* progress = nullptr;
};

class Failing : public IService {
public:
    Failing() { throw std::runtime_error("no sound device"); }
    void Remove() override {}
};

class Station : public IInjectable {
public:
    void Construct(IAudio* a, Progress* p) {
        ++calls;
        audio = a;
        progress = p;
    }
    KELVO_CONSTRUCT_METHOD(Construct)

    int calls = 0;
    IAudio* audio = nullptr;
    Progress* progress = nullptr;
};

// Has its own Construct with other parameters. The separate counter shows whether this method or
// the base's was called.
class SpecialStation : public Station {
public:
    void Construct(Progress* p) {
        ++ownCalls;
        progress = p;
    }
    KELVO_CONSTRUCT_METHOD(Construct)
    int ownCalls = 0;
};

// Names as its own a construct method it inherits from a base that does not start the object.
class Padding {
public:
    virtual ~Padding() = default;
    // Takes up room at the front of BadgedStation, so the Recorder part starts at a different
    // address from the whole object. Calling Construct with an unadjusted pointer would write into
    // these zeros.
    long long padding[4] = {};
};
class Recorder {
public:
    virtual ~Recorder() = default;
    void Construct(IAudio* a) {
        ++calls;
        audio = a;
    }
    int calls = 0;
    IAudio* audio = nullptr;
};
class BadgedStation : public Padding, public Recorder, public IInjectable {
public:
    KELVO_CONSTRUCT_METHOD(Construct)
};

// Polymorphic but not IInjectable, for the case where Inject finds nothing to call.
class Plain {
public:
    virtual ~Plain() = default;
    int value = 7;
};

class Container : public ::testing::Test {
protected:
    void SetUp() override { g_journal.clear(); }
    DependencyContainer container;
};

TEST_F(Container, FirstRegistrationWinsAndASecondByTypeConstructsNothing) {
    container.RegisterSingle<IAudio, Audio>();
    IAudio* first = container.Single<IAudio>();
    container.RegisterSingle<IAudio, Audio>();
    auto other = std::make_shared<Audio>();
    container.RegisterSingle<IAudio>(other);
    EXPECT_EQ(container.Single<IAudio>(), first);
    // Two entries in all: one from the first registration and one from make_shared above. The
    // second registration by type added none.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"Audio made", "Audio made"}))
        << "only the instance made by the test itself";
}

TEST_F(Container, AnEmptyInstanceIsAFirstRegistrationToo) {
    // A null instance still occupies the key, so Single() returning null doesn't by itself mean
    // that the key is free.
    container.RegisterSingle<IAudio>(static_cast<Audio*>(nullptr));
    container.RegisterSingle<IAudio, Audio>();
    EXPECT_EQ(container.Single<IAudio>(), nullptr);
    EXPECT_TRUE(g_journal.empty()) << "the key was taken: nothing constructed";
    // Frees the key although it holds no object, after which a registration by type constructs
    // again.
    container.RemoveSingle<IAudio>();
    container.RegisterSingle<IAudio, Audio>();
    EXPECT_NE(container.Single<IAudio>(), nullptr);
}

// A scene component registered as an instance belongs to its scene: once it is destroyed, its
// key reads as not registered (a raw pointer kept here would dangle).
TEST_F(Container, ADestroyedSceneComponentIsNotRegisteredAnyMore) {
    struct SceneService : engine::Component, IService {
        void Remove() override { g_journal.push_back("Remove"); }
    };
    engine::testing::TestWorld world;
    auto& object = engine::GameObject::Create("Loading screen");
    container.RegisterSingle<SceneService>(&object.AddComponent<SceneService>());
    world.RunFrames(1);
    ASSERT_NE(container.Single<SceneService>(), nullptr);

    engine::GameObject::Destroy(object);
    EXPECT_NE(container.Single<SceneService>(), nullptr) << "destruction completes at frame end";
    // Lets the frame end at which the destruction takes effect; from then on each way of asking
    // must agree that the key is gone.
    world.RunFrames(2);
    EXPECT_EQ(container.Single<SceneService>(), nullptr);
    EXPECT_FALSE(container.IsKey(KeyOf<SceneService>()));
    EXPECT_EQ(container.Singletons().count(KeyOf<SceneService>()), 0u);
    // Has to do nothing, because calling Remove() here would reach into a component that no longer
    // exists.
    container.RemoveSingle<SceneService>();
    EXPECT_TRUE(g_journal.empty()) << "no Remove() on a destroyed object";

    auto& again = engine::GameObject::Create("Next loading screen").AddComponent<SceneService>();
    container.RegisterSingle<SceneService>(&again);
    EXPECT_EQ(container.Single<SceneService>(), &again) << "the key can be registered anew";
}

TEST_F(Container, KeysAreExactTypes) {
    container.RegisterSingle<IAudio, Audio>();
    EXPECT_NE(container.Single<IAudio>(), nullptr);
    // Lookup goes by the type used as the key, not by what the object is, so Audio isn't found
    // although the stored object is one.
    EXPECT_EQ(container.Single<Audio>(), nullptr) << "registered under the interface only";
    EXPECT_EQ(container.Single<IDependencyContainer>(), &container) << "holds itself";
    EXPECT_EQ(container.Single<Progress>(), nullptr);
}

TEST_F(Container, MostParametersWinFirstAmongEqualsAndMissingOnesArriveEmpty) {
    container.RegisterSingle<IAudio, Audio>();
    container.RegisterSingle<Picky, Picky>();
    Picky* picky = container.Single<Picky>();
    ASSERT_NE(picky, nullptr);
    EXPECT_EQ(picky->made, "first pair");
    EXPECT_EQ(picky->audio, container.Single<IAudio>());
    // Progress was not registered, yet the constructor with two parameters still wins: the choice
    // depends on the parameter count, not on what can be supplied.
    EXPECT_EQ(picky->progress, nullptr) << "not registered: passed empty, not an error";
}

TEST_F(Container, AFailingConstructorStoresNothing) {
    // The exception passes through to the caller unchanged, and the key must stay unregistered.
    EXPECT_THROW(container.RegisterSingle<Failing>(Type::Of<Failing>()), std::runtime_error);
    EXPECT_EQ(container.Single<Failing>(), nullptr);
}

TEST_F(Container, RemoveCallsRemoveOnceWhileTheKeyStillAnswersThenForgetsIt) {
    container.RegisterSingle<IAudio, Audio>();
    container.RemoveSingle<IAudio>();
    // Adds no second "Audio removed" to the journal compared below.
    container.RemoveSingle<IAudio>();  // no longer there: nothing
    EXPECT_EQ(g_journal, (std::vector<std::string>{"Audio made", "Audio removed"}));
    EXPECT_EQ(container.Single<IAudio>(), nullptr);
    container.RegisterSingle<IAudio, Audio>();
    EXPECT_NE(container.Single<IAudio>(), nullptr) << "registers anew";
}

// A service under its class and an interface too: whichever key goes first, the other still
// answers with a live object, and Remove() runs once, with the last key.
TEST_F(Container, AServiceUnderTwoKeysLivesUntilTheLastGoesAndIsRemovedOnce) {
    struct IViews {
        virtual ~IViews() = default;
    };
    struct Views : IViews, IService {
        Views() { g_journal.push_back("made"); }
        ~Views() override { g_journal.push_back("destroyed"); }
        void Remove() override { g_journal.push_back("removed"); }
    };
    for (const bool classFirst : {true, false}) {
        SCOPED_TRACE(classFirst ? "the class's key first" : "the interface's key first");
        g_journal.clear();
        // A container per pass, so that the second order starts without any keys.
        DependencyContainer c;
        c.RegisterSingle<Views, Views>();
        Views* views = c.Single<Views>();
        // Passes a raw pointer to an object the container already owns. It must recognise the
        // object and share its ownership, or removing the first key would destroy it under the
        // second.
        c.RegisterSingle<IViews>(views);
        if (classFirst)
            c.RemoveSingle<Views>();
        else
            c.RemoveSingle<IViews>();
        EXPECT_EQ(g_journal, std::vector<std::string>{"made"}) << "neither removed nor destroyed";
        if (classFirst) {
            EXPECT_EQ(c.Single<IViews>(), static_cast<IViews*>(views));
            c.RemoveSingle<IViews>();
        } else {
            EXPECT_EQ(c.Single<Views>(), views);
            c.RemoveSingle<Views>();
        }
        // Remove() comes before the destructor, so a service can still use its own state in it.
        // From here on views points to a destroyed object.
        EXPECT_EQ(g_journal, (std::vector<std::string>{"made", "removed", "destroyed"}));
        EXPECT_EQ(c.Single<IViews>(), nullptr);
        EXPECT_EQ(c.Single<Views>(), nullptr);
    }
}

TEST_F(Container, InjectCallsTheNearestConstructMethodWithFreshLookups) {
    Station station;
    container.Inject(station);
    EXPECT_EQ(station.calls, 1);
    EXPECT_EQ(station.audio, nullptr) << "unregistered parameters arrive empty";

    container.RegisterSingle<IAudio, Audio>();
    container.RegisterSingle<Progress, Progress>();
    // The same object can be injected again, and the lookups are made anew: the audio that was
    // empty the first time is now filled in.
    container.Inject(station);
    EXPECT_EQ(station.calls, 2);
    EXPECT_EQ(station.audio, container.Single<IAudio>());

    SpecialStation special;
    Station& asBase = special;
    // The static type is Station, so the subclass's method can only be reached through the
    // object's actual type.
    container.Inject(asBase);
    EXPECT_EQ(special.ownCalls, 1);
    EXPECT_EQ(special.calls, 0) << "the subclass's method hides the base's";
    EXPECT_EQ(special.progress, container.Single<Progress>());

    Plain plain;
    container.Inject(plain);  // no construct method: untouched
    EXPECT_EQ(plain.value, 7);
}

TEST_F(Container, AnInheritedConstructMethodReachesItsOwnPartOfTheObject) {
    container.RegisterSingle<IAudio, Audio>();
    BadgedStation station;
    container.Inject(station);
    // The counter lies in the Recorder part, so the right value here means the call arrived with a
    // pointer to that part.
    EXPECT_EQ(station.calls, 1);
    EXPECT_EQ(station.audio, container.Single<IAudio>());
    for (long long p : station.padding)
        EXPECT_EQ(p, 0) << "nothing written over the other base";
}

TEST_F(Container, ConstructClassMakesWithoutRegistering) {
    container.RegisterSingle<IAudio, Audio>();
    // Uses the same constructor choice as a registration, with Progress again arriving empty, but
    // leaves the key free.
    auto picky = container.ConstructClass<Picky>();
    EXPECT_EQ(picky->made, "first pair");
    EXPECT_EQ(container.Single<Picky>(), nullptr);
}

}  // namespace
}  // namespace kelvo
