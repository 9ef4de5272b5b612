/*
 * Tests the service that keeps a separate object pool for each description, and the boot
 * instruction that registers the service and takes it out again when destroyed. Most tests start
 * with Installed, which runs the instruction against the fixture's game and fetches the service
 * from the container. They then follow the copies through the marker's static counter and the
 * clock it was injected with. Descriptions serve as the keys to the pools, and destroyed objects
 * are gone only after a frame has run.
 */
#include "framework/services/object_pool_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/content_error.h"
#include "engine/scene/scene.h"
#include "framework/boot/bi_register_object_pool_service.h"
#include "framework/services/object_pool_fixture.h"
#include "framework/services/resource_provider.h"

namespace kelvo {
namespace {

using testing::TestPooledMarker;

class PoolService : public testing::PoolWorld {
protected:
    PoolService() {
        // Registered before any instruction runs, because the service needs a provider to find its
        // descriptions.
        container.RegisterSingle<IResourceProvider, ResourceProvider>();
        // The tests use these pointers as keys, so the library has to give the service the same
        // object for the same path.
        injected = library.Load<ObjectPoolData>("ScriptableObjects/ObjectPoolData/Injected");
        plain = library.Load<ObjectPoolData>("ScriptableObjects/ObjectPoolData/Plain");
    }
    BI_RegisterObjectPoolService& MakeInstruction() {
        return engine::GameObject::Create("Boot").AddComponent<BI_RegisterObjectPoolService>();
    }
    IObjectPoolService& Installed() {
        BI_RegisterObjectPoolService& boot = MakeInstruction();
        EXPECT_TRUE(boot.Execute(&game).IsDone()) << "complete at once";
        IObjectPoolService* service = container.Single<IObjectPoolService>();
        // A reference cannot express a missing service, and ASSERT macros do not work in a
        // function that returns a value, so the test is ended by throwing.
        if (!service)
            throw std::logic_error("no pool service was registered");
        return *service;
    }

    ObjectPoolData* injected;
    ObjectPoolData* plain;
};

TEST_F(PoolService, BootFillsOnePoolPerDescriptionInjectingOnlyWhereAsked) {
    IObjectPoolService& pools = Installed();
    EXPECT_EQ(TestPooledMarker::made, 2) << "Injected starts with 2 copies, Plain with none";

    auto& a = AsMarker(pools.GetPooledObject(injected));
    EXPECT_EQ(a.injectedWith, container.Single<testing::Clock>());
    EXPECT_EQ(a.GetGameObject().Parent(), nullptr) << "at the scene root";
    auto& b = AsMarker(pools.GetPooledObject(injected));
    EXPECT_NE(&a, &b);
    EXPECT_EQ(TestPooledMarker::made, 2);

    // Plain starts empty, so this request makes a copy and the count goes from 2 to 3. Once
    // released, that same copy must come back from the next request.
    auto& loose = AsMarker(pools.GetPooledObject(plain));
    EXPECT_EQ(loose.injectedWith, nullptr);
    EXPECT_EQ(TestPooledMarker::made, 3);
    loose.Release();
    EXPECT_EQ(&pools.GetPooledObject(plain), &loose) << "a pool of its own";
}

TEST_F(PoolService, ResetForgetsThePoolsButAnObjectThatWasOutCanStillBeReleased) {
    IObjectPoolService& pools = Installed();
    // Both starting copies are taken out and one is put back, which leaves one object on each side
    // of the reset.
    engine::Ref<PooledObject> out = &pools.GetPooledObject(injected);
    engine::Ref<PooledObject> idle = &pools.GetPooledObject(injected);
    idle->Release();

    pools.ResetPoolDictionary();
    EXPECT_THROW(pools.GetPooledObject(injected), std::logic_error);
    world.RunFrames(1);
    EXPECT_FALSE(idle) << "idle objects are destroyed";
    ASSERT_TRUE(out);

    // The service no longer knows this pool, but the object still does. The copy of the pool is
    // taken before Release and yet hands the object out afterwards, so copies share their
    // contents.
    ObjectPool old = out->Pool();
    out->Release();
    EXPECT_EQ(&old.GetObject(), out.Get());
}

TEST_F(PoolService, ADescriptionWithoutAPoolIsAnError) {
    IObjectPoolService& pools = Installed();
    // Created here and not loaded from content, so no pool was ever filled for it.
    ObjectPoolData stray;
    EXPECT_THROW(pools.GetPooledObject(&stray), std::logic_error);
    EXPECT_THROW(pools.GetPooledObject(nullptr), std::logic_error);
}

// A stand-in that notes what the instruction does to it.
class NotedPools : public IObjectPoolService, public IService {
public:
    PooledObject& GetPooledObject(const ObjectPoolData*) override {
        throw std::logic_error("not used");
    }
    void ResetPoolDictionary() override { ++resets; }
    void LoadPools() override {}
    void Remove() override { ++removes; }
    int resets = 0;
    int removes = 0;
};

TEST_F(PoolService, DestroyedAfterItRanItEmptiesAndRemovesTheServiceNeverRanNothing) {
    {
        SCOPED_TRACE("ran, then its scene was replaced");
        // The scene's builder runs during a later frame and fills this in through the captured
        // reference. Until then it is null, which is checked before use.
        BI_RegisterObjectPoolService* boot = nullptr;
        engine::SceneManager& scenes = world.engine.GetScenes();
        scenes.Register("Level", [&](engine::Scene&) { boot = &MakeInstruction(); });
        scenes.Register("Next", [](engine::Scene&) {});
        scenes.LoadAsync("Level", engine::LoadSceneMode::Single);
        world.RunFrames(2);
        ASSERT_NE(boot, nullptr);
        ASSERT_TRUE(boot->Execute(&game).IsDone());
        engine::Ref<PooledObject> idle =
            &container.Single<IObjectPoolService>()->GetPooledObject(injected);
        idle->Release();
        scenes.LoadAsync("Next", engine::LoadSceneMode::Single);
        world.RunFrames(2);
        EXPECT_EQ(container.Single<IObjectPoolService>(), nullptr);
        EXPECT_FALSE(idle);

        // The first level already raised the counter to 2. Without this reset the fresh pools
        // could not be told from the old ones.
        TestPooledMarker::made = 0;
        Installed();
        EXPECT_EQ(TestPooledMarker::made, 2) << "the next instruction makes fresh pools";
        // Installed returns the service and not the instruction, so the instruction is looked up.
        // The earlier one went away with its scene.
        engine::GameObject::Destroy(
            engine::Scenes::FindObjectOfType<BI_RegisterObjectPoolService>()->GetGameObject());
        world.RunFrames(1);
        EXPECT_EQ(container.Single<IObjectPoolService>(), nullptr);
    }
    {
        SCOPED_TRACE("never ran");
        // The test shares ownership, so the counters could still be read even if the container had
        // dropped the service.
        auto noted = std::make_shared<NotedPools>();
        container.RegisterSingle<IObjectPoolService>(noted);
        // This instruction was never executed. It must leave alone a service that someone else
        // registered, so neither counter may move.
        engine::GameObject::Destroy(MakeInstruction().GetGameObject());
        world.RunFrames(1);
        EXPECT_EQ(container.Single<IObjectPoolService>(), noted.get());
        EXPECT_EQ(noted->resets, 0);
        EXPECT_EQ(noted->removes, 0);
    }
}

TEST_F(PoolService, ABrokenDescriptionStopsTheLoadNamingItsFileWithNothingMade) {
    struct Case {
        const char* folder;
        const char* error;
    };
    const Case cases[] = {
        {"no_prefab",
         "Resources/ScriptableObjects/ObjectPoolData/Tips.json:1: class ObjectPoolData, field "
         "Prefab: required, but not given"},
        {"negative_size",
         "Resources/ScriptableObjects/ObjectPoolData/Gems.json:1: class ObjectPoolData, field "
         "StartSize: -1 is out of range: it must be from 0 to 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The library lives for one pass of the loop only. The fixture's own library is made
        // current again before the pass ends, since the current pointer would otherwise refer to a
        // destroyed object.
        engine::ContentLibrary broken(
            std::string(SIREN_TEST_DATA_DIR) + "/object_pools_broken/" + c.folder, Classes());
        engine::ContentLibrary::SetCurrent(&broken);
        ResourceProvider resources;
        ObjectPoolService pools(&resources, &container);
        try {
            pools.LoadPools();
            ADD_FAILURE() << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // The fixture cleared the counter and this test installs no other pools, so any copy made
        // before the error was raised would show up here.
        EXPECT_EQ(TestPooledMarker::made, 0);
        engine::ContentLibrary::SetCurrent(&library);
    }
}

}  // namespace
}  // namespace kelvo
