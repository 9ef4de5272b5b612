/*
 * Drives a pool directly, without the service, through drawing, releasing, resetting and the loss
 * of its objects or parent. Idle copies wait in a queue that releases feed and draws empty, and a
 * dry queue leads to one new copy. Pool handles share that state, and a copy that is out keeps it
 * reachable after the handle that made it is gone. The static count and journal in the fixture
 * tell new copies from reused ones.
 */
#include "framework/services/object_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "framework/services/object_pool_fixture.h"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using Pools = testing::PoolWorld;
using testing::TestPooledMarker;

TEST_F(Pools, HandsOutInReleaseOrderAndGrowsByOneWhenDry) {
    ObjectPool pool(Marker(), 2, nullptr);
    EXPECT_EQ(TestPooledMarker::made, 2) << "the start copies are made at once";

    PooledObject& a = pool.GetObject();
    PooledObject& b = pool.GetObject();
    EXPECT_TRUE(a.GetGameObject().ActiveSelf());
    EXPECT_NE(&a, &b);
    PooledObject& c = pool.GetObject();
    EXPECT_EQ(TestPooledMarker::made, 3) << "one new copy when the queue runs dry";

    // Released as b, a, c, and drawn again below in that same order: first in, first out. Three
    // draws from three idle copies leave the count at 3.
    b.Release();
    a.Release();
    c.Release();
    EXPECT_FALSE(a.GetGameObject().ActiveSelf());
    EXPECT_EQ(&pool.GetObject(), &b);
    EXPECT_EQ(&pool.GetObject(), &a);
    EXPECT_EQ(&pool.GetObject(), &c);
    EXPECT_EQ(TestPooledMarker::made, 3);
}

TEST_F(Pools, AnEmptyPoolMakesItsFirstCopyOnDemandAndReusesIt) {
    ObjectPool pool(Marker(), nullptr);
    EXPECT_EQ(TestPooledMarker::made, 0);
    PooledObject& first = pool.GetObject();
    EXPECT_EQ(TestPooledMarker::made, 1);
    first.Release();
    EXPECT_EQ(&pool.GetObject(), &first);
    EXPECT_EQ(TestPooledMarker::made, 1);
}

TEST_F(Pools, ANewCopyWakesIsInjectedOnlyWithAContainerThenGoesIdle) {
    struct Case {
        const char* name;
        IDependencyContainer* container;
        std::vector<std::string> journal;
    };
    // A copy is made active, so it wakes and is enabled before injection, and is disabled when it
    // goes idle. Code in Awake or OnEnable therefore cannot rely on injected members.
    const Case cases[] = {
        {"with a container", &container, {"Awake", "OnEnable", "Construct", "OnDisable"}},
        {"without", nullptr, {"Awake", "OnEnable", "OnDisable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPooledMarker::journal.clear();
        ObjectPool pool(Marker(), 1, c.container);
        // Compared before the draw, since handing the copy out enables it again and would add to
        // the journal.
        EXPECT_EQ(TestPooledMarker::journal, c.journal);
        auto& copy = AsMarker(pool.GetObject());
        EXPECT_EQ(copy.injectedWith, c.container ? container.Single<testing::Clock>() : nullptr);
    }
}

TEST_F(Pools, CopiesKeepTheTemplatesWorldPlacementUnderTheirParent) {
    auto& parent = engine::GameObject::Create("Markers");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    ObjectPool under(Marker(), 1, &parent, nullptr);
    ObjectPool atRoot(Marker(), 1, nullptr);

    engine::GameObject& child = under.GetObject().GetGameObject();
    EXPECT_EQ(child.Parent(), &parent);
    // The parent must not shift or scale the copy. With the parent at x = 10 and scale 2, world x
    // = 1 means a local x of (1 - 10) / 2 = -4.5, and world scale 1 means a local scale of 0.5.
    EXPECT_EQ(child.GetTransform().Position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(child.GetTransform().LossyScale(), engine::Vector3(1, 1, 1));
    engine::GameObject& root = atRoot.GetObject().GetGameObject();
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(root.GetTransform().Position(), engine::Vector3(1, 2, 3));

    // With the parent gone, the pool goes on making copies at the root.
    engine::GameObject::Destroy(parent);
    world.RunFrames(1);
    // The one start copy was already out, so this draw has to make a new one.
    EXPECT_EQ(under.GetObject().GetGameObject().Parent(), nullptr);
}

TEST_F(Pools, ResetDestroysIdleObjectsAndOnesThatWereOutCanStillComeBack) {
    engine::Ref<PooledObject> out, idle;
    {
        ObjectPool pool(Marker(), 2, nullptr);
        out = &pool.GetObject();
        idle = &pool.GetObject();
        idle->Release();
        pool.ResetPool();
    }  // the pool object is gone, but the copy that is out still holds its pool
    world.RunFrames(1);
    EXPECT_FALSE(idle);
    ASSERT_TRUE(out);

    ObjectPool old = out->Pool();
    out->Release();
    // Gives a pending destruction the frame it needs to show before the Ref is checked.
    world.RunFrames(1);
    ASSERT_TRUE(out) << "an object that was out is not destroyed by the reset";
    EXPECT_EQ(&old.GetObject(), out.Get());
    // Still the two start copies: the last draw returned the released one and made nothing.
    EXPECT_EQ(TestPooledMarker::made, 2);
}

TEST_F(Pools, AnIdleCopyDestroyedByOthersIsNeverHandedOut) {
    auto& parent = engine::GameObject::Create("Markers");
    ObjectPool pool(Marker(), 1, nullptr);
    PooledObject& first = pool.GetObject();
    // Moves the copy under a foreign parent, so that destroying the parent kills it while it sits
    // in the pool's queue. The next draw must pass over the dead entry and make a second copy.
    first.GetGameObject().SetParent(&parent);
    first.Release();
    engine::GameObject::Destroy(parent);
    world.RunFrames(1);

    PooledObject& next = pool.GetObject();
    EXPECT_TRUE(next.IsAlive());
    EXPECT_EQ(TestPooledMarker::made, 2);
}

TEST_F(Pools, UsingNoPoolIsAnError) {
    ObjectPool none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none.GetObject(), std::logic_error);
    // Added by hand and not made by a pool, so it has nowhere to return to.
    auto& loose = engine::GameObject::Create("loose").AddComponent<PooledObject>();
    EXPECT_THROW(loose.Release(), std::logic_error);
}

}  // namespace
}  // namespace kelvo
