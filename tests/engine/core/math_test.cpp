/*
 * Pins down the conventions of the math library by worked examples: left-handed axes with forward
 * along +Z, angles in degrees, Euler turns in the order Z, X, Y, matrices that apply to a vector
 * from the right end of a product, and clip space from -1 to 1 on each axis. Most tests loop over
 * a local table of cases and name the current row with SCOPED_TRACE, so a failure inside the loop
 * can be told apart. The Near, SameRotation and SameAngle helpers compare with a tolerance and put
 * both values in the failure text. Exact comparison is used where rounding can't occur or where
 * the exact result is itself the rule.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace engine {
namespace {

// An absolute tolerance, not scaled by the size of the values. Tests with large intermediate
// values pass a looser one, and tests of tiny angles a tighter one.
constexpr float kTol = 1e-4f;

std::string Str(Vector2 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}
std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
std::string Str(Quaternion q) {
    std::ostringstream s;
    s << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return s.str();
}

::testing::AssertionResult Near(float actual, float expected, float tol = kTol) {
    // Written as "within the tolerance passes", so a NaN, which compares false with everything,
    // ends up as a failure.
    if (std::fabs(actual - expected) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is not within " << tol << " of " << expected;
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = kTol) {
    // Each component has to be within the tolerance by itself; the length of the difference isn't
    // used.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << Str(actual) << " is not within " << tol << " of " << Str(expected);
}

::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected,
                                float tol = kTol) {
    // Stops at the first entry that is off and reports its indices, since a dump of both matrices
    // would be hard to read.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (std::fabs(actual.m[i][j] - expected.m[i][j]) > tol) {
                return ::testing::AssertionFailure()
                       << "m[" << i << "][" << j << "] = " << actual.m[i][j] << ", expected "
                       << expected.m[i][j];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Same rotation: q and -q both count. Also insists on unit length.
::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float tol = 1e-5f) {
    const float length = std::sqrt(Quaternion::Dot(actual, actual));
    // The negated form makes a NaN length fail as well. Checking the length first gives a clear
    // message for a result that was never normalised.
    if (!(std::fabs(length - 1.0f) <= tol)) {
        return ::testing::AssertionFailure() << Str(actual) << " has length " << length;
    }
    // The same sign applies to all four components. Letting each component choose its own sign
    // would accept different rotations, such as a turn about X in the opposite direction.
    auto close = [&](float sign) {
        return std::fabs(actual.x - sign * expected.x) <= tol &&
               std::fabs(actual.y - sign * expected.y) <= tol &&
               std::fabs(actual.z - sign * expected.z) <= tol &&
               std::fabs(actual.w - sign * expected.w) <= tol;
    };
    if (close(1.0f) || close(-1.0f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is not the rotation " << Str(expected);
}

// Angles equal modulo 360, so 359.99999 matches 0.
::testing::AssertionResult SameAngle(float actual, float expected, float tol = 1e-3f) {
    const float d = std::fmod(std::fabs(actual - expected), 360.0f);
    // The difference is measured both ways round the circle. For 270 and -90 it is 360, which fmod
    // turns into 0; for 359.9995 and 0 the second way gives 0.0005, within the default tolerance.
    if (std::fmin(d, 360.0f - d) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " degrees is not " << expected;
}

// ---------------------------------------------------------------------------------------------
// Scalar helpers

TEST(ScalarMathTest, ScalarHelpers) {
    // The function under test is called while the table is built, so each row holds a finished
    // result and the loop only compares.
    struct Case {
        const char* what;
        float actual;
        float expected;
    };
    // InverseLerp(4, 2, 3.5) is (3.5 - 4) / (2 - 4) = 0.25, and an empty range gives 0 instead of
    // a division by zero. Repeat(-1e-7, 360) is delicate because -1e-7 + 360 rounds to 360 in a
    // float, while the result must stay below the length, so 0 is expected. PingPong(3, 2) is on
    // its way back, 4 - 3 = 1. DeltaAngle(10, 350) is 340 - 360 = -20, and a half turn counts as
    // +180, not -180.
    const Case cases[] = {
        {"Clamp above", Clamp(5, 0, 3), 3},
        {"Clamp below", Clamp(-1, 0, 3), 0},
        {"Clamp01", Clamp01(1.5f), 1},
        {"Lerp inside", Lerp(2, 4, 0.25f), 2.5f},
        {"Lerp clamps t", Lerp(2, 4, 2), 4},
        {"LerpUnclamped", LerpUnclamped(2, 4, 2), 6},
        {"InverseLerp inside", InverseLerp(2, 4, 3), 0.5f},
        {"InverseLerp clamps", InverseLerp(2, 4, 10), 1},
        {"InverseLerp reversed range", InverseLerp(4, 2, 3.5f), 0.25f},
        {"InverseLerp empty range", InverseLerp(3, 3, 3), 0},
        {"MoveTowards up", MoveTowards(0, 10, 3), 3},
        {"MoveTowards down", MoveTowards(0, -10, 3), -3},
        {"MoveTowards no overshoot", MoveTowards(9, 10, 3), 10},
        {"Repeat above", Repeat(370, 360), 10},
        {"Repeat negative", Repeat(-10, 360), 350},
        {"Repeat tiny negative stays below length", Repeat(-1e-7f, 360), 0},
        {"PingPong rising", PingPong(1.5f, 2), 1.5f},
        {"PingPong falling", PingPong(3, 2), 1},
        {"PingPong second lap", PingPong(4.5f, 2), 0.5f},
        {"DeltaAngle across 0 backwards", DeltaAngle(10, 350), -20},
        {"DeltaAngle across 0 forwards", DeltaAngle(350, 10), 20},
        {"DeltaAngle half turn", DeltaAngle(0, 180), 180},
        {"DeltaAngle wraps big targets", DeltaAngle(0, 540), 180},
        {"DeltaAngle just past half", DeltaAngle(0, -181), 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(c.actual, c.expected, 1e-5f));
    }
}

TEST(ScalarMathTest, ApproximatelyIsAbsoluteNearZeroAndRelativeWhenLarge) {
    struct Case {
        float a, b;
        bool expected;
    };
    // At 1 a difference of 5e-6 passes and 2e-5 does not. At 1e5 the allowed gap has grown in
    // proportion, so 0.5 passes and 2 does not. Near 0 there is no size to scale by, yet 2e-5 must
    // still count as different.
    const Case cases[] = {
        {1, 1 + 5e-6f, true},      {1, 1 + 2e-5f, false},   {0, 2e-5f, false},
        {1e5f, 1e5f + 0.5f, true}, {1e5f, 1e5f + 2, false}, {-3, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(Approximately(c.a, c.b), c.expected);
        // The arguments are swapped to prove that the tolerance doesn't depend on which value
        // comes first.
        EXPECT_EQ(Approximately(c.b, c.a), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Vectors

TEST(VectorTest, OperatorsWorkComponentWise) {
    // The steps give (2, 3, 4), then (4, 6, 8), (4, 4, 4) and (2, 2, 2). These values are exact in
    // a float, which is why the test can use EXPECT_EQ.
    Vector3 v(1, 2, 3);
    v += Vector3(1, 1, 1);
    v *= 2;
    v -= Vector3(0, 2, 4);
    v /= 2;
    EXPECT_EQ(v, Vector3(2, 2, 2));
    EXPECT_EQ(-Vector3(1, -2, 3), Vector3(-1, 2, -3));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3), Vector3(1, 2, 3) * 2.0f);
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 4));

    Vector2 w(4, 6);
    // (4, 6) becomes (3, 5), and dividing by 0.5 gives (6, 10). Adding the negated (1, 2) leaves
    // (5, 8).
    w -= Vector2(1, 1);
    w /= 0.5f;
    EXPECT_EQ(w + -Vector2(1, 2), Vector2(5, 8));

    const Vector4 q = Vector4(1, 2, 3, 4) * 2.0f - Vector4(Vector3(1, 1, 1), 1);
    EXPECT_EQ(q, Vector4(1, 3, 5, 7));
    EXPECT_EQ(Xyz(q), Vector3(1, 3, 5));
    EXPECT_EQ(Vector3(Vector2(7, 8), 9), Vector3(7, 8, 9));
    EXPECT_EQ(Xy(Vector3(7, 8, 9)), Vector2(7, 8));
}

TEST(VectorTest, CrossIsLeftHanded) {
    struct Case {
        Vector3 a, b, expected;
    };
    // Right x Up is Forward, and swapping the operands flips the result, so Up x Right is Back.
    // The row with lengths 2 and 3 shows that the result isn't normalised: its length is 6.
    // Parallel vectors give exactly zero.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), Vector3::Forward()},
        {Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {Vector3::Up(), Vector3::Right(), Vector3::Back()},
        {{2, 0, 0}, {0, 3, 0}, {0, 0, 6}},
        {{1, 2, 3}, {1, 2, 3}, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.a) + " x " + Str(c.b));
        EXPECT_EQ(Vector3::Cross(c.a, c.b), c.expected);
    }
}

TEST(VectorTest, NormalizedGivesZeroForTinyVectors) {
    struct Case {
        Vector3 v, expected;
    };
    // The cut-off lies near a length of 1e-5. (3e-6, 4e-6, 0) has length 5e-6 and becomes zero,
    // while (0, 0, 2e-5) is still long enough to give a direction.
    const Case cases[] = {
        {Vector3::Zero(), Vector3::Zero()},   {{1e-6f, 0, 0}, Vector3::Zero()},
        {{3e-6f, 4e-6f, 0}, Vector3::Zero()}, {{0, 0, 2e-5f}, Vector3::Forward()},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},         {{-50, 0, 0}, Vector3::Left()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.v));
        EXPECT_TRUE(Near(c.v.Normalized(), c.expected, 1e-6f));
        Vector3 inPlace = c.v;
        inPlace.Normalize();
        // Compared exactly, so the in-place form must give the same bits as the one that returns a
        // new vector.
        EXPECT_EQ(inPlace, c.v.Normalized());
        // Repeats the rule for Vector2 on the x and y parts, whose length decides by itself: (0,
        // 0, 2e-5) has no x or y left and must give length 0, although the three-part vector was
        // normalised.
        EXPECT_TRUE(Near(Xy(c.v).Normalized().Magnitude(), Xy(c.v).Magnitude() < 1e-5f ? 0 : 1));
    }
}

TEST(VectorTest, AngleIsUnsignedAndAccurateForSmallAngles) {
    struct Case {
        Vector3 from, to;
        float expected;
    };
    // The last row is why a plain arccosine of the dot product won't do. For an angle of 1e-4
    // radians the cosine is about 1 - 5e-9, which a float rounds to 1, so the answer would be 0
    // instead of about 0.0057 degrees. A zero vector has no direction and gives 0.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), 90},
        {Vector3::Right(), Vector3::Down(), 90},
        {Vector3::Right(), {5, 0, 0}, 0},
        {Vector3::Right(), Vector3::Left(), 180},
        {Vector3::Right(), {1, 1, 0}, 45},
        {Vector3::Zero(), Vector3::Up(), 0},
        {Vector3::Right(), {1, 1e-4f, 0}, 1e-4f * kRad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        EXPECT_TRUE(Near(Vector3::Angle(c.from, c.to), c.expected, 1e-5f));
        // Works with the same expected values because the vectors in the table all have z = 0.
        EXPECT_TRUE(Near(Vector2::Angle(Xy(c.from), Xy(c.to)), c.expected, 1e-5f));
    }
}

TEST(VectorTest, SignedAngleIsPositiveCounterClockwise) {
    struct Case {
        Vector2 from, to;
        float expected;
    };
    // From (0, 2) at 90 degrees to (-3, 3) at 135 is +45. From Right to (-1, -1) the short way is
    // clockwise, -135, not +225. For opposite vectors both ways are equally long, and +180 is the
    // sign that must come back.
    const Case cases[] = {
        {Vector2::Right(), Vector2::Up(), 90},
        {Vector2::Up(), Vector2::Right(), -90},
        {Vector2::Right(), {-1, -1}, -135},
        {Vector2::Right(), Vector2::Left(), 180},
        {{0, 2}, {-3, 3}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        EXPECT_TRUE(Near(Vector2::SignedAngle(c.from, c.to), c.expected, 1e-5f));
    }
}

TEST(VectorTest, ProjectionSplitsAVector) {
    struct Case {
        Vector3 v, normal, onNormal, onPlane;
    };
    // The normal doesn't have to be a unit vector. For (2, 3, 4) on (0, 2, 0) the dot product 6
    // over the squared length 4, times the normal, gives (0, 3, 0). In each row the two parts add
    // up to the vector. With a zero normal there is nothing to project on, so the whole vector
    // stays in the plane part.
    const Case cases[] = {
        {{2, 3, 4}, {0, 2, 0}, {0, 3, 0}, {2, 0, 4}},
        {{1, 0, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
        {{2, 3, 4}, Vector3::Zero(), Vector3::Zero(), {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.v) + " on " + Str(c.normal));
        EXPECT_TRUE(Near(Vector3::Project(c.v, c.normal), c.onNormal));
        EXPECT_TRUE(Near(Vector3::ProjectOnPlane(c.v, c.normal), c.onPlane));
    }
}

TEST(VectorTest, StepsAndBlends) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(3, 2, -1);
    struct Case {
        const char* what;
        Vector3 actual, expected;
    };
    // Moving from a point to itself has a distance of 0, which must not be divided by.
    // ClampMagnitude shortens (3, 4, 0) from length 5 to 2.5 by halving each part. The Vector2
    // results are widened to Vector3 with z = 0 so that they fit the same table.
    const Case cases[] = {
        {"MoveTowards steps", Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}},
        {"MoveTowards arrives", Vector3::MoveTowards({1, 1, 1}, {1, 1, 2}, 5), {1, 1, 2}},
        {"MoveTowards on the spot", Vector3::MoveTowards(a, a, 1), a},
        {"ClampMagnitude shortens", Vector3::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}},
        {"ClampMagnitude leaves short", Vector3::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}},
        {"Lerp middle", Vector3::Lerp(a, b, 0.5f), {2, 2, 1}},
        {"Lerp clamps", Vector3::Lerp(a, b, 1.5f), b},
        {"LerpUnclamped", Vector3::LerpUnclamped(a, b, 1.5f), {4, 2, -3}},
        {"Scale", Vector3::Scale(a, b), {3, 4, -3}},
        {"Min", Vector3::Min(a, b), {1, 2, -1}},
        {"Max", Vector3::Max(a, b), {3, 2, 3}},
        {"Vector2 MoveTowards", Vector3(Vector2::MoveTowards({0, 0}, {0, -8}, 2)), {0, -2, 0}},
        {"Vector2 ClampMagnitude", Vector3(Vector2::ClampMagnitude({6, 8}, 5)), {3, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Near(c.actual, c.expected, 1e-5f));
    }
    // The differences are 2, 0 and -4, so the distance is the root of 4 + 16.
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(20.0f));
}

// ---------------------------------------------------------------------------------------------
// Quaternions

TEST(QuaternionTest, RotatesVectorsAboutAnAxis) {
    struct Case {
        float degrees;
        Vector3 axis, v, expected;
    };
    // A vector of length 2 turned by 45 degrees has 2 * sin(45) = sqrt(2) on both axes.
    const float h = std::sqrt(2.0f);
    // A positive angle about Up takes Forward to Right, which fixes the direction of turning. The
    // axis is normalised first: (0, 5, 0) acts like Up, and 120 degrees about (1, 1, 1) moves each
    // axis onto the next. A zero axis gives no turn at all.
    const Case cases[] = {
        {90, Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {90, Vector3::Right(), Vector3::Forward(), Vector3::Down()},
        {90, Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {-90, Vector3::Up(), Vector3::Forward(), Vector3::Left()},
        {180, Vector3::Up(), Vector3::Right(), Vector3::Left()},
        {45, Vector3::Up(), {0, 0, 2}, {h, 0, h}},
        {120, {1, 1, 1}, Vector3::Right(), Vector3::Up()},
        {90, {0, 5, 0}, Vector3::Forward(), Vector3::Right()},
        {30, Vector3::Zero(), {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " about " + Str(c.axis) + " of " + Str(c.v));
        EXPECT_TRUE(Near(Quaternion::AngleAxis(c.degrees, c.axis) * c.v, c.expected, 1e-5f));
    }
}

TEST(QuaternionTest, EulerTurnsAboutZThenXThenY) {
    struct Case {
        Vector3 euler, v, expected;
    };
    // In the row (90, 90, 0), the X turn takes Forward to Down and the Y turn leaves Down in
    // place. With Y first the result would be Right.
    const Case cases[] = {
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // Each pair below lands elsewhere if the turns are applied in another order.
        {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.euler) + " on " + Str(c.v));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected, 1e-5f));
    }
    // In a product the right-hand quaternion acts first, so Z is written last and Y first. The
    // three different angles make a swapped pair visible.
    const Quaternion composed = Quaternion::AngleAxis(45, Vector3::Up()) *
                                Quaternion::AngleAxis(30, Vector3::Right()) *
                                Quaternion::AngleAxis(60, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 45, 60), composed));
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 input, expected;
    };
    // At a pitch of 90 the Y and Z turns share one axis, so only their combination survives: 30 -
    // 20 = 10 looking down, and 30 + 20 = 50 at a pitch of -90. The result puts all of it in Y.
    const Case cases[] = {
        {{90, 0, 0}, {90, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{10, 200, 350}, {10, 200, 350}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        // Just below zero rounds to 360 as a float unless wrapped with care.
        {{0, -1e-6f, 0}, {0, 0, 0}},
        // Pitch past vertical comes back as the equivalent upright-ish triple.
        {{100, 0, 0}, {80, 180, 180}},
        // Straight up or down: only Y - Z (or Y + Z) is defined, Z reads back as 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.input));
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 e = q.EulerAngles();
        EXPECT_TRUE(SameAngle(e.x, c.expected.x)) << "x";
        EXPECT_TRUE(SameAngle(e.y, c.expected.y)) << "y";
        EXPECT_TRUE(SameAngle(e.z, c.expected.z)) << "z";
        // SameAngle accepts 360 in place of 0, so the half-open range from 0 to 360 has to be
        // checked separately.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Even where the angles differ from the input, as with (100, 0, 0) and (80, 180, 180),
        // they must build the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q));
    }
}

TEST(QuaternionTest, LookRotationFacesForwardKeepingUp) {
    struct Case {
        Vector3 forward, up, expectedUp;
    };
    // The up vector is only a hint and gets squared against forward. For forward (0, 0, 2) and up
    // (0, 1, 1), the part along forward is dropped, which leaves (0, 1, 0). Neither input needs
    // unit length.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up(), Vector3::Up()},
        {Vector3::Back(), Vector3::Up(), Vector3::Up()},
        {Vector3::Right(), Vector3::Up(), Vector3::Up()},
        {Vector3::Left(), Vector3::Up(), Vector3::Up()},
        {Vector3::Up(), Vector3::Back(), Vector3::Back()},
        {Vector3::Down(), Vector3::Forward(), Vector3::Forward()},
        {{0, 0, 2}, {0, 1, 1}, Vector3::Up()},
        {{1, 0, 1}, {0, 3, 0}, Vector3::Up()},
        {Vector3::Forward(), Vector3::Right(), Vector3::Right()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.forward) + " up " + Str(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(Near(std::sqrt(Quaternion::Dot(q, q)), 1, 1e-5f));
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized(), 1e-5f));
        EXPECT_TRUE(Near(q * Vector3::Up(), c.expectedUp, 1e-5f));
    }
    // A zero forward gives no direction to face, and the result is then exactly the identity. The
    // second argument has a default and is left out here.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

// When up is parallel to forward, or zero, it can't fix the roll about forward. These rows
// therefore check only that the result is a finite unit quaternion that faces the right way, and
// leave the roll open.
TEST(QuaternionTest, LookRotationAlongUpIsStillARotation) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {
        {Vector3::Up(), Vector3::Up()},  {Vector3::Down(), Vector3::Up()},
        {{0, 0, 3}, Vector3::Forward()}, {Vector3::Back(), Vector3::Forward()},
        {{0, 0.5f, 0}, {0, 2, 0}},       {Vector3::Right(), Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.forward) + " up " + Str(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // The cross product of parallel vectors is zero, and normalising it by plain division
        // would give NaN. Checking each component first shows that cause directly.
        for (float component : {q.x, q.y, q.z, q.w})
            EXPECT_TRUE(std::isfinite(component));
        EXPECT_TRUE(Near(std::sqrt(Quaternion::Dot(q, q)), 1, 1e-5f));
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized(), 1e-5f));
    }
}

TEST(QuaternionTest, FromToRotationTakesTheShortestTurn) {
    struct Case {
        Vector3 from, to;
    };
    // For opposite vectors any axis at right angles makes a valid half turn, so the table doesn't
    // name the expected quaternion. Vectors in the same direction must give no turn, whatever
    // their lengths.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up()}, {Vector3::Forward(), {1, 1, 0}},
        {Vector3::Right(), {2, 0, 0}},     {Vector3::Right(), Vector3::Left()},
        {Vector3::Up(), Vector3::Down()},  {Vector3::Forward(), Vector3::Back()},
        {{1, 2, 3}, {-3, 0.5f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // Both sides are normalised because a rotation keeps lengths, while from and to may differ
        // in length.
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
        // Many rotations take one vector to the other. Requiring the turn to be no larger than the
        // angle between them singles out the shortest.
        EXPECT_TRUE(Near(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to),
                         1e-3f));
    }
}

TEST(QuaternionTest, SlerpHitsEndpointsAndHalfway) {
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    // The same rotation as quarter with all signs flipped. Its dot product with the identity is
    // negative, so a blend that didn't flip one side would go the long way round.
    const Quaternion negatedQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    struct Case {
        const char* what;
        Quaternion a, b, mid;
    };
    // The tiny row covers angles whose sine is close to zero, where the usual slerp weights divide
    // by that sine. Its halfway point still differs from the start by about 4.4e-5 in x, more than
    // the tolerance of 1e-5, so returning the start unchanged would fail.
    const Case cases[] = {
        {"quarter turn", Quaternion::Identity(), quarter, Quaternion::AngleAxis(45, Vector3::Up())},
        {"takes the short way when b is negated", Quaternion::Identity(), negatedQuarter,
         Quaternion::AngleAxis(45, Vector3::Up())},
        {"same rotation, opposite sign", quarter, negatedQuarter, quarter},
        {"tiny angle", Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Right()),
         Quaternion::AngleAxis(0.005f, Vector3::Right())},
        {"nearly a half turn", Quaternion::Identity(), Quaternion::AngleAxis(170, Vector3::Right()),
         Quaternion::AngleAxis(85, Vector3::Right())},
        {"general", Quaternion::AngleAxis(20, Vector3::Forward()),
         Quaternion::AngleAxis(100, Vector3::Forward()),
         Quaternion::AngleAxis(60, Vector3::Forward())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, 0), c.a));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, 1), c.b));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, 0.5f), c.mid));
        // Slerp holds t within 0 to 1: 1.5 gives the end and -1 gives the start.
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, 1.5f), c.b));
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, -1), c.a));
        // The normalised blend agrees with Slerp at the ends and the middle.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, 0.5f), c.mid));
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, 2), c.b));
    }
    // A general pair: halfway means half the angle from each end.
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 100, 5);
    const Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    const float whole = Quaternion::Angle(a, b);
    EXPECT_TRUE(Near(Quaternion::Angle(a, mid), whole / 2, 1e-3f));
    EXPECT_TRUE(Near(Quaternion::Angle(mid, b), whole / 2, 1e-3f));
    // The unclamped form carries on past the end, so twice a quarter turn is a half turn.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(Quaternion::Identity(), quarter, 2),
                             Quaternion::AngleAxis(180, Vector3::Up())));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheLimit) {
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    struct Case {
        const char* what;
        Quaternion from, to;
        float maxDegrees;
        Quaternion expected;
    };
    // The last row goes from 10 to 350 degrees through 0, a distance of 20, so a step of 5 arrives
    // at 5. Going the long way would give 15. A limit above the remaining angle must stop at the
    // target, and a limit of 0 must return the start.
    const Case cases[] = {
        {"partial step", Quaternion::Identity(), quarter, 30,
         Quaternion::AngleAxis(30, Vector3::Up())},
        {"arrives without overshoot", Quaternion::Identity(), quarter, 120, quarter},
        {"zero step stays", Quaternion::Identity(), quarter, 0, Quaternion::Identity()},
        {"already there", quarter, quarter, 10, quarter},
        {"goes the short way through 0", Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0),
         5, Quaternion::Euler(0, 5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(
            SameRotation(Quaternion::RotateTowards(c.from, c.to, c.maxDegrees), c.expected));
    }
}

TEST(QuaternionTest, InverseUndoesAndAngleMeasures) {
    const Quaternion samples[] = {
        Quaternion::Identity(),
        Quaternion::Euler(30, 45, 60),
        Quaternion::AngleAxis(170, {1, -2, 0.5f}),
    };
    for (const Quaternion& q : samples) {
        SCOPED_TRACE(Str(q));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
        // Rotating a vector there and back checks the inverse through its effect, independently of
        // the quaternion product above.
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}));
    }

    struct AngleCase {
        Quaternion a, b;
        float expected;
    };
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::Up());
    // A quaternion and its negative are 0 degrees apart, because they stand for the same rotation.
    // The row with 0.01 degrees would read 0 if the angle came from a float arccosine alone, and
    // that error is ten times the tolerance.
    const AngleCase angles[] = {
        {Quaternion::Identity(), quarter, 90},
        {quarter, Quaternion::AngleAxis(-90, Vector3::Up()), 180},
        {Quaternion::Identity(), Quaternion(0, 0, 0, -1), 0},
        {Quaternion::Identity(), Quaternion::AngleAxis(0.01f, Vector3::Right()), 0.01f},
        {Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 350), 20},
    };
    for (const AngleCase& c : angles) {
        SCOPED_TRACE(Str(c.a) + " to " + Str(c.b));
        EXPECT_TRUE(Near(Quaternion::Angle(c.a, c.b), c.expected, 1e-3f));
    }
    // Comparison is exact: the two signs of one rotation are still different quaternions.
    EXPECT_NE(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1));
}

// ---------------------------------------------------------------------------------------------
// Matrices

struct TrsCase {
    Vector3 t;
    Quaternion r;
    Vector3 s;
};

// The rows go from a pure move and a pure turn to mixed cases. One has unequal scales, one
// combines a small scale with a far offset, and the last mirrors x, which makes the determinant
// negative.
const TrsCase kTrsCases[] = {
    {{1, 2, 3}, Quaternion::Identity(), Vector3::One()},
    {Vector3::Zero(), Quaternion::Euler(30, 45, 60), Vector3::One()},
    {{-5, 10, 2}, Quaternion::Euler(10, 200, 350), {2, 0.5f, 3}},
    {{100, -200, 300}, Quaternion::AngleAxis(37, {1, 2, 3}), {0.1f, 0.1f, 0.1f}},
    {{0, 1, 0}, Quaternion::AngleAxis(90, Vector3::Up()), {-1, 1, 1}},
};

// The origin shows the translation alone, and the other points bring in scale and rotation with
// both signs.
const Vector3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {-3, 4, 5}, {0.25f, -7, 12}};

TEST(MatrixTest, TrsScalesThenRotatesThenTranslates) {
    for (const TrsCase& c : kTrsCases) {
        SCOPED_TRACE(Str(c.t) + " " + Str(c.r) + " " + Str(c.s));
        const Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
        // The rightmost factor acts first, so the scale stands at the right end. Any other order
        // gives a different matrix once the scales are unequal.
        EXPECT_TRUE(
            Near(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(c.r) * Matrix4x4::Scale(c.s)));
        // Compared exactly, so the translation must be stored without passing through rounded
        // arithmetic.
        EXPECT_EQ(m.GetPosition(), c.t);
        EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
        for (const Vector3& p : kPoints) {
            // In the last row the point (1, 0, 0) is mirrored to (-1, 0, 0), turned about Up to
            // (0, 0, 1) and moved to (0, 1, 1).
            const Vector3 expected = c.r * Vector3::Scale(c.s, p) + c.t;
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected));
            // The last row of the matrix is (0, 0, 0, 1), so the divide by w changes nothing and
            // both point functions must agree.
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
            // A vector is a direction and not a place, so the translation is left out.
            EXPECT_TRUE(Near(m.MultiplyVector(p), c.r * Vector3::Scale(c.s, p)));
        }
    }
}

TEST(MatrixTest, InverseOfTrsUndoesIt) {
    for (const TrsCase& c : kTrsCases) {
        SCOPED_TRACE(Str(c.t) + " " + Str(c.r) + " " + Str(c.s));
        const Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
        const Matrix4x4 inverse = m.Inverse();
        // Loose: the inverse of a 0.1 scale with a 300 offset has entries in the thousands.
        EXPECT_TRUE(Near(m * inverse, Matrix4x4::Identity(), 1e-3f));
        EXPECT_TRUE(Near(inverse * m, Matrix4x4::Identity(), 1e-3f));
        for (const Vector3& p : kPoints) {
            EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f));
        }
    }
}

TEST(MatrixTest, InverseOfGeneralAndSingularMatrices) {
    // These don't all end in the row (0, 0, 0, 1), so an inverse that handles only moves, turns
    // and scales would fail here.
    const Matrix4x4 invertible[] = {
        Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000),
        Matrix4x4::FromRows({2, 0, 1, 3}, {1, 1, 0, -1}, {0, 4, 1, 2}, {1, 0, 2, 1}),
        Matrix4x4::Ortho(-4, 4, -3, 3, 0.5f, 50),
    };
    for (const Matrix4x4& m : invertible) {
        // Both orders are tried, since a result that works on one side only isn't correct to
        // rounding on the other.
        EXPECT_TRUE(Near(m * m.Inverse(), Matrix4x4::Identity()));
        EXPECT_TRUE(Near(m.Inverse() * m, Matrix4x4::Identity()));
    }

    // A scale of 0 flattens an axis, and the last two matrices have a repeated row and a doubled
    // row. Nothing can undo these, and Inverse answers with the zero matrix instead of dividing by
    // zero. Callers can recognise that result, as no invertible matrix has it as its inverse.
    const Matrix4x4 singular[] = {
        Matrix4x4::Zero(),
        Matrix4x4::Scale({0, 1, 1}),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), {1, 0, 1}),
        Matrix4x4::FromRows({1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1}),
        Matrix4x4::FromRows({1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 0, 1}),
    };
    for (const Matrix4x4& m : singular) {
        EXPECT_EQ(m.Determinant(), 0.0f);
        EXPECT_EQ(m.Inverse(), Matrix4x4::Zero());
    }
}

TEST(MatrixTest, RotationMatrixMatchesQuaternion) {
    const Quaternion samples[] = {
        Quaternion::Euler(30, 45, 60),
        Quaternion::AngleAxis(-120, {0, 1, 1}),
        Quaternion::LookRotation({1, -1, 2}),
    };
    for (const Quaternion& q : samples) {
        SCOPED_TRACE(Str(q));
        const Matrix4x4 m = Matrix4x4::Rotate(q);
        // Columns are where the basis vectors go.
        EXPECT_TRUE(Near(Xyz(m.GetColumn(0)), q * Vector3::Right(), 1e-5f));
        EXPECT_TRUE(Near(Xyz(m.GetColumn(1)), q * Vector3::Up(), 1e-5f));
        EXPECT_TRUE(Near(Xyz(m.GetColumn(2)), q * Vector3::Forward(), 1e-5f));
        // Holds for pure rotations only, so together with the determinant of 1 it rules out hidden
        // scaling and mirroring.
        EXPECT_TRUE(Near(m.Inverse(), m.Transpose(), 1e-5f));
        EXPECT_TRUE(Near(m.Determinant(), 1, 1e-5f));
    }
    // A non-unit quaternion still gives a pure rotation.
    const Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
    // Tripling the components makes the squared length 9. Rotate has to divide that out, or the
    // matrix entries would be far off.
    EXPECT_TRUE(
        Near(Matrix4x4::Rotate({q.x * 3, q.y * 3, q.z * 3, q.w * 3}), Matrix4x4::Rotate(q), 1e-5f));
}

// ---------------------------------------------------------------------------------------------
// Cameras

TEST(CameraMatrixTest, PerspectiveMapsTheFrustumToTheClipCube) {
    // The field of view is the full vertical angle in degrees, and aspect is width over height.
    struct Case {
        float fov, aspect, zNear, zFar;
    };
    const Case cases[] = {{60, 16.0f / 9.0f, 0.3f, 1000}, {90, 1, 1, 10}, {45, 0.5f, 0.01f, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fov) + " deg, aspect " + std::to_string(c.aspect));
        const Matrix4x4 p = Matrix4x4::Perspective(c.fov, c.aspect, c.zNear, c.zFar);
        const float depth = (c.zNear + c.zFar) / 2;
        // Half the height of the visible area at this depth. For the row with 90 degrees and
        // planes at 1 and 10, depth is 5.5 and tan(45) is 1, so a point 5.5 up lies on the top
        // edge and must map to y = 1.
        const float halfHeight = depth * std::tan(c.fov * kDeg2Rad / 2);

        // The camera looks along +Z, so visible points have positive z. The near plane maps to -1
        // and the far plane to +1.
        EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, c.zNear}), {0, 0, -1}));
        EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, c.zFar}), {0, 0, 1}));
        EXPECT_TRUE(Near(p.MultiplyPoint({0, halfHeight, depth}).y, 1));
        EXPECT_TRUE(Near(p.MultiplyPoint({0, -halfHeight, depth}).y, -1));
        EXPECT_TRUE(Near(p.MultiplyPoint({halfHeight * c.aspect, 0, depth}).x, 1));
        // Clip w carries the view depth for the divide.
        EXPECT_TRUE(Near((p * Vector4(1, 2, depth, 1)).w, depth));
        // Depth isn't spread evenly. For planes at 1 and 10, the middle depth of 5.5 maps to about
        // 0.82, not 0, so only the range is checked.
        const float zMid = p.MultiplyPoint({0, 0, depth}).z;
        EXPECT_GT(zMid, -1);
        EXPECT_LT(zMid, 1);
    }
}

TEST(CameraMatrixTest, OrthoMapsTheBoxToTheClipCube) {
    struct Case {
        float left, right, bottom, top, zNear, zFar;
    };
    // The last box is off-centre on all axes, which exposes a missing offset. The middle one uses
    // pixel sizes and a near plane behind the camera.
    const Case cases[] = {
        {-10, 10, -5, 5, 0.1f, 100},
        {0, 1920, 0, 1080, -1, 1},
        {-2, 6, -3, 1, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
        const Matrix4x4 o = Matrix4x4::Ortho(c.left, c.right, c.bottom, c.top, c.zNear, c.zFar);
        EXPECT_TRUE(Near(o.MultiplyPoint({c.left, c.bottom, c.zNear}), {-1, -1, -1}));
        EXPECT_TRUE(Near(o.MultiplyPoint({c.right, c.top, c.zFar}), {1, 1, 1}));
        // Without perspective the mapping is linear, so the centre of the box lands at the centre
        // of the cube. For the last row that is the point (2, -1, 3).
        EXPECT_TRUE(Near(o.MultiplyPoint({(c.left + c.right) / 2, (c.bottom + c.top) / 2,
                                          (c.zNear + c.zFar) / 2}),
                         {0, 0, 0}));
    }
}

TEST(CameraMatrixTest, ViewMatrixPutsTheCameraAtTheOriginLookingDownZ) {
    struct Case {
        Vector3 eye, target;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}},
        {{10, 5, -3}, {-2, 0, 7}},
        {{0, 20, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.eye) + " looking at " + Str(c.target));
        const Quaternion rotation = Quaternion::LookRotation(c.target - c.eye);
        const Matrix4x4 view = Matrix4x4::LookAtView(c.eye, rotation);
        // A view matrix undoes the placement of the camera, so it must equal the inverse of the
        // camera's own transform at scale 1.
        EXPECT_TRUE(Near(view, Matrix4x4::TRS(c.eye, rotation, Vector3::One()).Inverse()));
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.eye), Vector3::Zero()));
        // The target ends up straight ahead at its true distance, so in the first row it is (0, 0,
        // 10).
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.target),
                         {0, 0, Vector3::Distance(c.eye, c.target)}, 1e-3f));
        // A point two units along the camera's own up must stay on the Y axis. This catches a
        // wrong roll, which the target on the Z axis can't show.
        EXPECT_TRUE(Near(view.MultiplyPoint3x4(c.eye + rotation * Vector3::Up() * 2), {0, 2, 0}));

        // Whole camera: a point straight ahead on the near plane lands mid-screen at z = -1.
        const Matrix4x4 viewProjection = Matrix4x4::Perspective(60, 1.5f, 0.5f, 100) * view;
        // The 0.5 has to match the near plane given to Perspective above; if one changes, so must
        // the other.
        const Vector3 ahead = c.eye + (c.target - c.eye).Normalized() * 0.5f;
        EXPECT_TRUE(Near(viewProjection.MultiplyPoint(ahead), {0, 0, -1}));
    }
}

}  // namespace
}  // namespace engine
