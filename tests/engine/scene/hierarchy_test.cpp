/*
 * Checks the object tree: how active flags, component searches and transforms pass between parents
 * and children, and how links and sibling order change. Most tests build a few objects in a fresh
 * world and read the result at once, without running frames, because activation and reparenting
 * act immediately. Where callbacks matter, probes write them to a journal in the order they come.
 * The journal is declared before the world, since tearing the world down still writes to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/test_world.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {};
class OtherMarker : public Component {};

// Compares with a tolerance, since quaternion rotation in floats does not give exact whole
// numbers. Each axis is checked on its own, so a failure shows which one is off.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(Hierarchy, ActiveInHierarchyFollowsEveryAncestor) {
    struct Case {
        bool root, middle, leaf;
    };
    const Case cases[] = {{true, true, true},
                          {false, true, true},
                          {true, false, true},
                          {true, true, false},
                          {false, false, false}};
    for (const Case& c : cases) {
        TestWorld world;
        auto& root = GameObject::Create("root");
        auto& middle = GameObject::Create("middle", &root);
        auto& leaf = GameObject::Create("leaf", &middle);
        // The flags are set once the tree is linked, from the top down, so a child's own flag is
        // changed even while an ancestor is already off.
        root.SetActive(c.root);
        middle.SetActive(c.middle);
        leaf.SetActive(c.leaf);
        EXPECT_EQ(leaf.ActiveInHierarchy(), c.root && c.middle && c.leaf);
        EXPECT_EQ(middle.ActiveInHierarchy(), c.root && c.middle);
        EXPECT_EQ(leaf.ActiveSelf(), c.leaf) << "a flag of its own, whatever the parents";
    }
}

TEST(Hierarchy, ReparentingUnderAnInactiveObjectDisablesAndBack) {
    std::vector<std::string> j;
    TestWorld world;
    auto& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    auto& obj = GameObject::Create("obj");
    AddProbe(obj, j);
    // Moving under an inactive parent turns the object off just as SetActive would, and moving out
    // turns it on again. Awake is not repeated: the journal holds one Awake and two OnEnable.
    obj.SetParent(&hidden);
    obj.SetParent(nullptr);
    EXPECT_THAT(j, ElementsAre("obj.Awake", "obj.OnEnable", "obj.OnDisable", "obj.OnEnable"));
    EXPECT_EQ(&obj.GetScene(), &hidden.GetScene());
}

// Runs its action once, on its first OnEnable.
class EnableHook : public Component {
public:
    std::function<void()> action;

protected:
    void OnEnable() override {
        // The member is emptied before the action runs, so an enable caused by the action itself
        // finds nothing left to call.
        if (action)
            std::exchange(action, nullptr)();
    }
};

TEST(Hierarchy, SwitchingAnotherTreeOnInsideAWalkOverChildrenFinishesBothWalks) {
    std::vector<std::string> j;
    TestWorld world;
    auto& a = GameObject::Create("a");
    // Both trees are off while they are filled, so nothing wakes until the activation under test.
    a.SetActive(false);
    auto& first = GameObject::Create("a1", &a);
    GameObject::Create("a2", &a);
    GameObject::Create("a3", &a);
    auto& b = GameObject::Create("b");
    b.SetActive(false);
    // Enough children that the nested walk outgrows whatever room the outer one left.
    for (int i = 0; i < 40; ++i)
        AddProbe(GameObject::Create("b" + std::to_string(i), &b), j);
    // The hook sits on the first child, so b's 40 children are switched on while a2 and a3 are
    // still waiting for their turn in the outer walk.
    first.AddComponent<EnableHook>().action = [&] { b.SetActive(true); };
    AddProbe(a.Child(1), j);
    AddProbe(a.Child(2), j);

    a.SetActive(true);
    // That is 84 entries. The check has to stop the test on failure, because the lines below index
    // from the end of the journal.
    ASSERT_EQ(j.size(), 2u * 40 + 2 * 2) << "an Awake and an OnEnable for every probe";
    // The last four entries belong to a2 and a3, two each, so a2.Awake is fourth from the end.
    EXPECT_EQ(j[j.size() - 4], "a2.Awake");
    EXPECT_EQ(j.back(), "a3.OnEnable") << "the outer walk goes on after the nested one";
    EXPECT_TRUE(b.Child(39).ActiveInHierarchy());
}

TEST(Hierarchy, FindsComponentsInChildrenWithAndWithoutInactiveOnes) {
    TestWorld world;
    auto& root = GameObject::Create("root");
    auto& active = GameObject::Create("active", &root);
    auto& inactive = GameObject::Create("inactive", &root);
    auto& underInactive = GameObject::Create("underInactive", &inactive);
    inactive.SetActive(false);
    // The markers go on in another order than the tree's, with the active child's last; the
    // searches below return them in tree order, m3 first.
    auto& m1 = inactive.AddComponent<Marker>();
    auto& m2 = underInactive.AddComponent<Marker>();
    auto& m3 = active.AddComponent<Marker>();
    auto& m0 = root.AddComponent<OtherMarker>();

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m3);
    EXPECT_EQ(inactive.GetComponentInChildren<Marker>(true), &m1);
    EXPECT_EQ(underInactive.GetComponentInChildren<Marker>(true), &m2);
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(), &m0) << "the object itself first";
    EXPECT_THAT(root.GetComponentsInChildren<Marker>(), ElementsAre(&m3));
    EXPECT_THAT(root.GetComponentsInChildren<Marker>(true), ElementsAre(&m3, &m1, &m2));
    // The search upwards starts from an inactive object and still finds the match on the active
    // root, without the extra argument.
    EXPECT_EQ(underInactive.GetComponentInParent<OtherMarker>(), &m0);
    // Without the argument even the object that the search starts from is passed over when it is
    // inactive.
    EXPECT_EQ(inactive.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(m2.GetComponent<Transform>(), &underInactive.GetTransform());
}

TEST(Hierarchy, FindObjectOfTypeSkipsInactiveObjectsUnlessAsked) {
    TestWorld world;
    auto& hidden = GameObject::Create("hidden");
    auto& hiddenMarker = hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    EXPECT_EQ(Scenes::FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(Scenes::FindObjectOfType<Marker>(true), &hiddenMarker);
    // The hidden marker still exists and is older, so finding this one shows that inactive objects
    // are skipped and do not end the search.
    auto& shown = GameObject::Create("shown").AddComponent<Marker>();
    EXPECT_EQ(Scenes::FindObjectOfType<Marker>(), &shown);
}

TEST(Hierarchy, WorldTransformComposesParentPositionRotationAndScale) {
    TestWorld world;
    auto& parent = GameObject::Create("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = GameObject::Create("child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Forward (z) turned 90 degrees about y points along +x, doubled by the scale.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});

    // The offset from the parent is (0, 4, 0). The turn about y leaves it as it is and the scale
    // of 2 halves it, giving the local (0, 2, 0).
    child.GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({10, 4, 0}), {0, 2, 0});
}

TEST(Hierarchy, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
    TestWorld world;
    auto& parent = GameObject::Create("parent");
    parent.GetTransform().SetPosition({5, 0, 0});
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 0, 90));
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    a.GetTransform().SetPosition({1, 2, 3});
    b.GetTransform().SetPosition({1, 2, 3});

    // With true the local values are recomputed so that the object stays where it is in the world;
    // with false they are kept and the object moves with its new parent.
    a.SetParent(&parent, true);
    b.SetParent(&parent, false);
    ExpectNear(a.GetTransform().Position(), {1, 2, 3});
    // The parent is turned by 90 degrees, so an unchanged up direction shows that the rotation was
    // made up for as well as the position.
    ExpectNear(a.GetTransform().Rotation() * Vector3::Up(), Vector3::Up());
    ExpectNear(b.GetTransform().LocalPosition(), {1, 2, 3});
    EXPECT_EQ(parent.ChildCount(), 2u);
    EXPECT_EQ(&parent.Child(0), &a);
}

TEST(Hierarchy, RefusesToParentUnderItselfOrADescendant) {
    TestWorld world;
    auto& root = GameObject::Create("root");
    auto& child = GameObject::Create("child", &root);
    // Either link would close a loop in the tree. Both calls leave the existing links as they
    // were.
    root.SetParent(&child);
    root.SetParent(&root);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &root);
}

TEST(Hierarchy, SiblingIndexMovesAnObjectAmongItsSiblings) {
    TestWorld world;
    auto& root = GameObject::Create("root");
    for (const char* name : {"a", "b", "c", "d"})
        GameObject::Create(name, &root);
    auto names = [&] {
        std::string s;
        for (std::size_t i = 0; i < root.ChildCount(); ++i)
            s += root.Child(i).Name();
        return s;
    };
    // The index is the place the object ends up at: taking a out of abcd leaves bcd, and putting
    // it in at 2 gives bcad.
    root.Child(0).SetSiblingIndex(2);
    EXPECT_EQ(names(), "bcad");
    root.Child(3).SetSiblingIndex(0);
    EXPECT_EQ(names(), "dbca");
    // An index past the end means the last place, so b goes from 1 to 3.
    root.Child(1).SetSiblingIndex(99);
    EXPECT_EQ(names(), "dcab");
    EXPECT_EQ(root.FindChild("a")->SiblingIndex(), 2u);
}

}  // namespace
}  // namespace engine::testing
