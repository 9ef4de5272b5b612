/*
 * Drives a single mover along a short street and checks, frame by frame, where it stands, which
 * step of its route it is on and when it reports arrival. The fixture sets the frame time and
 * speed so that one frame covers one unit, which makes positions easy to count. Each test gives a
 * target waypoint, runs frames and reads the mover back. The first frame of a route only takes the
 * starting waypoint, so driving begins in the second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "city_world.h"
#include "engine/content/template.h"

namespace game::testing {
namespace {

using engine::Vector3;

// A mover of speed 2 at 0.5 s frames on a street A-B-C along x, B 3 units from A and C 1 unit
// from B, with no station: all speed factors 1 but the level's.
class Mover : public ::testing::Test {
protected:
    // Half a second at speed 2 gives a step of 1 unit. The expected positions and frame numbers
    // below rest on this.
    Mover() : world(0.5) {
        world.Load();
        a = &MakeWaypoint("A", {0, 0, 0});
        b = &MakeWaypoint("B", {3, 0, 0});
        c = &MakeWaypoint("C", {4, 0, 0});
        Link(*a, *b);
        Link(*b, *c);
        mover = &engine::TemplateRef<MoveByWaypoints>(world.library.LoadTemplate("Prefabs/Tests/Mover"))
                     .Instantiate();
        // Construct hands over the path builder and the level, so it must follow Load and come
        // before the first move. The null stands for the station.
        mover->Construct(&builder, nullptr, world.level);
        mover->MoveToWaypointInstantly(a);
        // Frame numbers are recorded, not just a count, so the tests can tell both how often and
        // exactly when the end was reported.
        mover->OnMovingCompleted.Add([this] { completedAt.push_back(world.engine->GetClock().FrameCount()); });
    }
    Waypoint& MakeWaypoint(const char* name, Vector3 at) {
        auto& object = engine::GameObject::Create(name);
        object.GetTransform().SetPosition(at);
        return object.AddComponent<Waypoint>();
    }
    // Both directions are entered, since a waypoint's links lead only away from it.
    static void Link(Waypoint& x, Waypoint& y) {
        x.Links.emplace_back(&y);
        y.Links.emplace_back(&x);
    }
    float X() const { return mover->GetTransform().Position().x; }
    std::int64_t Frame() const { return world.engine->GetClock().FrameCount(); }

    // The world comes first because the constructor needs it to create everything else. The
    // pointers below refer to objects in its scene and do not own them.
    CityWorld world;
    WaypointPathBuilder builder;
    Waypoint* a = nullptr;
    Waypoint* b = nullptr;
    Waypoint* c = nullptr;
    MoveByWaypoints* mover = nullptr;
    std::vector<std::int64_t> completedAt;
};

// Arrival is judged on the distance before the move, so a car rests one frame on each
// waypoint: it takes its start in frame 1, drives 1 unit a frame, lands on B in frame 4 and
// counts it in frame 5, and reports the end of the route in frame 6.
TEST_F(Mover, ArrivesOneFrameAfterItLands) {
    mover->MoveToWaypoint(b);
    const std::int64_t start = Frame();
    struct Row {
        float x;
        int step;
    };
    // The step is the index of the next waypoint on the route A, B. In the fifth row it becomes 2,
    // past the last waypoint, and the frame after that reports the end.
    const Row rows[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 2}};
    for (const Row& row : rows) {
        world.RunFrames(1);
        EXPECT_FLOAT_EQ(X(), row.x) << "frame " << Frame() - start;
        EXPECT_EQ(mover->CurrentStep(), row.step) << "frame " << Frame() - start;
    }
    EXPECT_THAT(completedAt, ::testing::ElementsAre(start + 6));
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_EQ(mover->CurrentWaypoint(), b);
}

TEST_F(Mover, ARouteToItsOwnWaypointEndsInTheSecondFrame) {
    mover->MoveToWaypoint(a);
    const std::int64_t start = Frame();
    world.RunFrames(1);
    EXPECT_TRUE(completedAt.empty());
    world.RunFrames(1);
    // The route holds only the starting waypoint: the first frame counts it and the second finds
    // nothing left and reports.
    EXPECT_THAT(completedAt, ::testing::ElementsAre(start + 2));
}

TEST_F(Mover, TheCitysSpeedFactorsMultiplyTheStep) {
    world.level->SetCarsSpeedBoosterMultiplier(2);
    mover->MoveToWaypoint(c);
    world.RunFrames(2);
    // The speed is 2 * 2 = 4, or 2 units a frame. The first of the two frames only takes the
    // start, so the car stands at 2 and not at 4.
    EXPECT_FLOAT_EQ(X(), 2);
    world.level->SetCarSpeedButtonMultiplier(1.5f);
    world.RunFrames(1);
    // The speed is now 2 * 2 * 1.5 = 6. A step of 3 from position 2 would reach 5, but a step does
    // not carry the car past the next waypoint at 3.
    EXPECT_FLOAT_EQ(X(), 3) << "a step of 3 lands on B";
    EXPECT_FLOAT_EQ(mover->CurrentSpeed(), 6);
}

TEST_F(Mover, NoRouteStopsWithoutReporting) {
    // The island has no links, so no route leads there. The mover still counts as moving right
    // after the order and gives up only while frames run.
    Waypoint& island = MakeWaypoint("Island", {9, 0, 9});
    mover->MoveToWaypoint(&island);
    EXPECT_TRUE(mover->IsMoving());
    world.RunFrames(3);
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_TRUE(completedAt.empty());
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(Mover, TheRouteLineShowsWhatIsLeftAndTheMarkerTheEnd) {
    auto& line = *mover->GetGameObject().GetComponentInChildren<engine::LineRenderer>();
    engine::GameObject& marker = mover->EndWay()->GetGameObject();
    mover->MoveToWaypoint(c);
    world.RunFrames(2);  // start taken, 1 unit towards B
    ASSERT_EQ(line.Points.size(), 3u);
    // The first point is the car itself, 1 unit along, and the waypoints still ahead follow. The
    // line lies 0.15 above the street, while the marker stands at street height.
    EXPECT_EQ(line.Points[0], (Vector3{1, 0.15f, 0}));
    EXPECT_EQ(line.Points[1], (Vector3{3, 0.15f, 0}));
    EXPECT_EQ(line.Points[2], (Vector3{4, 0.15f, 0}));
    EXPECT_TRUE(marker.ActiveSelf());
    EXPECT_EQ(marker.GetTransform().Position(), (Vector3{4, 0, 0}));
    world.RunFrames(10);
    EXPECT_EQ(line.Points.size(), 1u) << "after arrival only the car's own point";
    EXPECT_TRUE(marker.ActiveSelf()) << "the marker stays until the next route";
    EXPECT_EQ(marker.GetTransform().Position(), (Vector3{4, 0, 0})) << "and does not drive along";
    // Placing the car directly ends the old route, so the line and the marker are both gone after
    // the next frame.
    mover->MoveToWaypointInstantly(a);
    world.RunFrames(1);
    EXPECT_TRUE(line.Points.empty());
    EXPECT_FALSE(marker.ActiveSelf());
    // The reference is taken while the marker still exists, so that it can tell afterwards whether
    // the marker was destroyed along with the car.
    const engine::Ref<engine::GameObject> markerRef(&marker);
    engine::GameObject::Destroy(mover->GetGameObject());
    world.RunFrames(1);
    EXPECT_FALSE(markerRef) << "the marker goes with its car";
}

TEST_F(Mover, TurnsTowardsItsDirection) {
    // The car starts out facing along z while the route runs along x, so it has a quarter turn to
    // make.
    mover->GetTransform().SetRotation(engine::Quaternion::LookRotation({0, 0, 1}));
    mover->MoveToWaypoint(b);
    // Eight frames reach past the arrival in frame 6. The tolerance below leaves room for a turn
    // that comes close to its direction bit by bit.
    world.RunFrames(8);
    const Vector3 forward = mover->GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1, 1e-3);
    EXPECT_NEAR(forward.z, 0, 1e-3);
}

}  // namespace
}  // namespace game::testing
