#pragma once

#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/test_world.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/framework_classes.h"
#include "framework/services/object_pool.h"
#include "support/test_game.h"

namespace kelvo::testing {

// What the pooled test copies are injected with.
class Clock : public IService {
public:
    void Remove() override {}
};

// The root component of the test template: notes its callbacks and injections in one journal.
class TestPooledMarker : public PooledObject {
public:
    void Construct(Clock* clock) {
        Note("Construct");
        injectedWith = clock;
    }
    KELVO_CONSTRUCT_METHOD(Construct)

    Clock* injectedWith = nullptr;
    static inline std::vector<std::string> journal;
    static inline int made = 0;

protected:
    void Awake() override {
        ++made;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }

private:
    void Note(const char* what) { journal.push_back(what); }
};

using siren::testing::TestGame;

// A fresh engine over the test content in tests/data/object_pools, with a game whose container
// has a Clock.
class PoolWorld : public ::testing::Test {
protected:
    PoolWorld() : library(std::string(SIREN_TEST_DATA_DIR) + "/object_pools", Classes()) {
        engine::ContentLibrary::SetCurrent(&library);
        container.RegisterSingle<Clock, Clock>();
        TestPooledMarker::journal.clear();
        TestPooledMarker::made = 0;
    }
    ~PoolWorld() override { engine::ContentLibrary::SetCurrent(nullptr); }

    static engine::ClassRegistry& Classes() {
        static engine::ClassRegistry registry = [] {
            engine::ClassRegistry r;
            RegisterFrameworkClasses(r);
            r.AddComponent<TestPooledMarker>("TestPooledMarker");
            return r;
        }();
        return registry;
    }
    engine::TemplateRef<PooledObject> Marker() {
        return engine::TemplateRef<PooledObject>(library.LoadTemplate("Prefabs/Marker"));
    }
    static TestPooledMarker& AsMarker(PooledObject& obj) {
        return dynamic_cast<TestPooledMarker&>(obj);
    }

    // The world goes first, so components destroyed with it still find the game.
    engine::ContentLibrary library;
    DependencyContainer container;
    TestGame game{&container};
    engine::testing::TestWorld world;
};

}  // namespace kelvo::testing
