/*
 * Checks the pose arithmetic and the hierarchy of Transform on bare objects, without a world or an
 * engine. Local values are set on transforms linked by setParent, and the world values read back
 * are compared with numbers worked out by hand. World values are cached, so a later group changes
 * a chain after reading it and compares it with a chain built afresh from the same local values.
 * Parents and children point at each other without owning, which is why the last group destroys
 * them in different orders. The helpers near the top return assertion results, so a failure prints
 * the values concerned.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Space;
using engine::Transform;

// Allowed difference per component, not for the length of the whole difference.
constexpr float kTolerance = 1e-4f;
constexpr float kAngleTolerance = 1e-3f; // degrees

// The axes the expected values are written in: x to the right, y up, z ahead, a left-handed set.
const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kForward{0.0f, 0.0f, 1.0f};

std::string text(glm::vec3 v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// Prints w first, the order in which the glm::quat constructor takes its values in these tests.
std::string text(glm::quat q) {
    std::ostringstream out;
    out << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ')';
    return out.str();
}

::testing::AssertionResult near(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
    // The bound itself passes. A NaN in any component fails, since comparing with NaN is false.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << text(actual) << " is not within " << tolerance << " of "
           << text(expected);
}

// Catches both infinity and NaN, the usual results of dividing by a scale of zero.
bool isFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Euler angles read back in [0, 360) and equal to expected up to whole turns.
::testing::AssertionResult sameAngles(glm::vec3 actual, glm::vec3 expected) {
    for (glm::length_t axis = 0; axis < 3; ++axis) {
        // The range needs its own check, because the remainder below takes -10 and 350 for the
        // same angle.
        const bool inRange = actual[axis] >= 0.0f && actual[axis] < 360.0f;
        // The signed distance to the nearest whole turn: 359.9995 against 0 gives -0.0005, which
        // is within tolerance, where plain subtraction would give almost 360.
        const float off = std::remainder(actual[axis] - expected[axis], 360.0f);
        if (!inRange || std::abs(off) > kAngleTolerance) {
            return ::testing::AssertionFailure()
                   << text(actual) << " does not read as " << text(expected)
                   << " in [0, 360)";
        }
    }
    return ::testing::AssertionSuccess();
}

// Same turn: the two rotations carry every axis to the same place (q and -q agree).
::testing::AssertionResult sameRotation(glm::quat actual, glm::quat expected) {
    // Compares what the rotations do, not their four numbers, since q and -q differ in every sign
    // yet turn alike. The tolerance is twice the usual one.
    for (const glm::vec3 axis : {kRight, kUp, kForward}) {
        if (!near(actual * axis, expected * axis, 2e-4f)) {
            return ::testing::AssertionFailure()
                   << text(actual) << " is not the rotation " << text(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- Euler angles

struct EulerCase {
    glm::vec3 input;
    // Differs from input where the input lies outside [0, 360) or where the same turn reads back
    // in another form, as {120, 0, 0} does as {60, 180, 180}.
    glm::vec3 readBack;
};

TEST(TransformEuler, ReadsBackInZeroTo360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{-20, -130, -170}, {340, 230, 190}},
        {{370, 725, -370}, {10, 5, 350}},
        {{270, 0, 0}, {270, 0, 0}},
        // Pitch beyond 90 reads back as the equivalent turn with pitch inside [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
        // Gimbal: roll folds into yaw (looking down it subtracts, looking up it adds).
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 45}, {90, 315, 0}},
        // Angles a hair below 0 or 360 wrap to 0, never to 360.
        {{-0.00001f, 0, 0}, {0, 0, 0}},
        {{359.99999f, 0, 359.99999f}, {0, 0, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(text(c.input));
        const glm::quat q = Transform::fromEuler(c.input);
        const glm::vec3 readBack = Transform::toEuler(q);
        // At the gimbal one of yaw and roll is redundant. Looking straight down, yaw 30 and roll
        // 20 read back as yaw 30 - 20 = 10 and roll 0.
        EXPECT_TRUE(sameAngles(readBack, c.readBack));
        // Checks the angles without the table: whatever form they take, they must build the same
        // rotation again.
        EXPECT_TRUE(sameRotation(Transform::fromEuler(readBack), q));
    }
}

TEST(TransformEuler, RoundTripKeepsTheRotationEverywhere) {
    // A grid over all three angles, with pitches crowding the gimbal where extraction is hardest.
    const float pitches[] = {-180, -135, -90.001f, -90, -89.999f, -45, -10, 0, 10, 45,
                             89.9f, 89.999f, 90, 90.001f, 135, 180};
    // 16 pitches, 13 yaws and 9 rolls. The steps of 30 and 45 are exact in a float, so both loops
    // do reach 180.
    for (const float pitch : pitches) {
        for (float yaw = -180.0f; yaw <= 180.0f; yaw += 30.0f) {
            for (float roll = -180.0f; roll <= 180.0f; roll += 45.0f) {
                const glm::vec3 input{pitch, yaw, roll};
                SCOPED_TRACE(text(input));
                const glm::quat q = Transform::fromEuler(input);
                const glm::vec3 readBack = Transform::toEuler(q);
                // The input angles are not compared, as several triples can mean one turn. What
                // must hold is the range, with 360 itself left out, and the rotation.
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(readBack, glm::vec3(0.0f))));
                EXPECT_TRUE(glm::all(glm::lessThan(readBack, glm::vec3(360.0f))));
                EXPECT_TRUE(sameRotation(Transform::fromEuler(readBack), q));
            }
        }
    }
}

// A rotation given as Euler angles, an axis to turn, and where that axis must end up.
struct AxisCase {
    glm::vec3 euler;
    glm::vec3 axis;
    glm::vec3 turnedTo;
};

// The combined cases tell the orders apart. With {90, 90, 0}, pitching first takes forward to down
// and the yaw leaves it there; yawing first would take forward to right, where the pitch no longer
// moves it.
TEST(TransformEuler, TurnsLeftHandedZThenXThenY) {
    const AxisCase cases[] = {
        {{0, 90, 0}, kForward, kRight},  // yaw right
        {{90, 0, 0}, kForward, -kUp},    // pitch down
        {{0, 0, 90}, kRight, kUp},       // roll
        {{0, -90, 0}, kForward, -kRight},
        // Order: z before x before y, each about the world axes.
        {{90, 90, 0}, kForward, -kUp},
        {{0, 90, 90}, kUp, kForward},
        {{90, 0, 90}, kRight, kForward},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(text(c.euler));
        EXPECT_TRUE(near(Transform::fromEuler(c.euler) * c.axis, c.turnedTo));
    }
}

// A yaw of 90 carries forward to +x and right to -z, while up, the axis of the turn, stays.
TEST(TransformEuler, OwnAxesFollowTheRotation) {
    Transform t;
    t.localEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(t.forward(), kRight));
    EXPECT_TRUE(near(t.right(), -kForward));
    EXPECT_TRUE(near(t.up(), kUp));
    EXPECT_TRUE(sameAngles(t.eulerAngles(), {0, 90, 0}));
}

TEST(TransformEuler, RotationsAreStoredNormalised) {
    Transform t;
    // w and y are equal, which is a yaw of 90 at a length of about 2.83; only the length may
    // change when it is stored.
    t.localRotation(glm::quat(2.0f, 0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(glm::length(t.localRotation()), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(t.localRotation(), Transform::fromEuler({0, 90, 0})));

    Transform parent;
    parent.localEulerAngles({0, 90, 0});
    t.setParent(&parent, false);
    // The world setter goes through the parent's rotation, so it has to normalise by that path as
    // well.
    t.rotation(glm::quat(0.0f, 0.0f, 0.0f, 3.0f));
    EXPECT_NEAR(glm::length(t.localRotation()), 1.0f, 1e-6f);

    t.localRotation(glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    // A quaternion of zeros has no direction to normalise. It is stored as the identity, compared
    // exactly.
    EXPECT_EQ(t.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// ---------------------------------------------------------------- world and local values

// A parent moved, yawed right and doubled, with a child under it that is itself moved,
// yawed and scaled unevenly, and a grandchild under that.
class TransformChain : public ::testing::Test {
protected:
    // Children are attached with false, which keeps their local values as they are, so the numbers
    // set here are local ones. The expected values in the tests below are worked out from them.
    TransformChain() {
        parent.localPosition({10, 0, 5});
        parent.localEulerAngles({0, 90, 0});
        parent.localScale({2, 2, 2});
        child.setParent(&parent, false);
        child.localPosition({1, 0, 0});
        child.localEulerAngles({0, 90, 0});
        child.localScale({0.5f, 1, 3});
        grandchild.setParent(&child, false);
        grandchild.localPosition({0, 0, 1});
    }

    Transform parent;
    Transform child;
    Transform grandchild;
};

TEST_F(TransformChain, WorldPoseComposesThroughTheChain) {
    // The child's {1, 0, 0} is doubled to 2 and turned by the parent's yaw to -z: {10, 0, 5}
    // becomes {10, 0, 3}.
    EXPECT_TRUE(near(child.position(), {10, 0, 3}));
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {0, 180, 0}));
    EXPECT_TRUE(near(child.forward(), -kForward));
    // Scales multiply along the chain: 2 x 0.5, 2 x 1 and 2 x 3.
    EXPECT_TRUE(near(child.lossyScale(), {1, 2, 6}));
    // One unit ahead is scaled by 3 and then by 2, and the child faces world -z, so z goes from 3
    // to 3 - 6 = -3.
    EXPECT_TRUE(near(grandchild.position(), {10, 0, -3}));
    EXPECT_TRUE(near(grandchild.lossyScale(), {1, 2, 6}));
    EXPECT_TRUE(near(parent.transformPoint(kForward), {12, 0, 5}));
}

TEST_F(TransformChain, PointsAndDirectionsRoundTrip) {
    for (const glm::vec3 point : {glm::vec3(0), glm::vec3(1, 2, 3), glm::vec3(-7, 0.5f, 40)}) {
        SCOPED_TRACE(text(point));
        // Both orders are tried, from local to world and back and the other way round, under an
        // uneven scale where a missed inverse would show.
        EXPECT_TRUE(near(child.inverseTransformPoint(child.transformPoint(point)), point));
        EXPECT_TRUE(near(child.transformPoint(child.inverseTransformPoint(point)), point));
        EXPECT_TRUE(near(child.inverseTransformDirection(child.transformDirection(point)), point));
    }
    const glm::mat4 product = child.worldToLocalMatrix() * child.localToWorldMatrix();
    for (glm::length_t column = 0; column < 4; ++column) {
        for (glm::length_t row = 0; row < 4; ++row) {
            // glm indexes a matrix by column first, then by row. A matrix times its inverse gives
            // ones on the diagonal and zeros elsewhere.
            EXPECT_NEAR(product[column][row], column == row ? 1.0f : 0.0f, kTolerance);
        }
    }
}

TEST_F(TransformChain, DirectionsIgnoreScaleAndPosition) {
    EXPECT_TRUE(near(child.transformDirection(kForward), -kForward));
    // The length of 2 is kept and only the direction turns; with the child's z scale of 6 it would
    // be 12.
    EXPECT_TRUE(near(child.transformDirection({0, 0, 2}), {0, 0, -2}));
    EXPECT_TRUE(near(child.inverseTransformDirection(kRight), -kRight));
}

TEST_F(TransformChain, WorldSettersConvertThroughTheParent) {
    child.position({10, 0, 9});
    // The target is 4 along z from the parent. Undoing the yaw makes that -4 along x, and halving
    // it for the parent's scale gives -2.
    EXPECT_TRUE(near(child.localPosition(), {-2, 0, 0}));
    EXPECT_TRUE(near(child.position(), {10, 0, 9}));

    child.rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // No world rotation under a parent yawed by 90 takes a local yaw of -90, which reads as 270.
    EXPECT_TRUE(sameAngles(child.localEulerAngles(), {0, 270, 0}));
    EXPECT_TRUE(near(child.forward(), kForward));

    child.eulerAngles({90, 0, 0});
    EXPECT_TRUE(near(child.forward(), -kUp));
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {90, 0, 0}));
}

TEST_F(TransformChain, ZeroScaleStaysFinite) {
    // With no extent along x, the way back from world to local has no true answer there. The
    // results have to be finite, whatever they are.
    parent.localScale({0, 2, 2});
    child.position({3, 4, 5});
    EXPECT_TRUE(isFinite(child.localPosition()));
    // Reads the inverse from two levels below the zero scale, so a bad value may not spread down
    // the chain either.
    EXPECT_TRUE(isFinite(grandchild.inverseTransformPoint({1, 1, 1})));

    Transform newcomer;
    newcomer.localScale({4, 4, 4});
    // Keeping a world scale of 4 under a scale of 2 takes a local 2 in y and z.
    newcomer.setParent(&parent, true);
    // No local x scale survives a parent of zero x scale: the old one is kept.
    EXPECT_TRUE(near(newcomer.localScale(), {4, 2, 2}));
}

// ---------------------------------------------------------------- translate and rotate

TEST_F(TransformChain, TranslateAlongOwnOrWorldAxes) {
    grandchild.position({0, 0, 0});
    grandchild.translate(kForward, Space::Self); // its forward is world -z
    // One unit means one world unit: the scale of 6 along this axis does not stretch the step.
    EXPECT_TRUE(near(grandchild.position(), {0, 0, -1}));
    grandchild.translate({0, 0, 3}, Space::World);
    EXPECT_TRUE(near(grandchild.position(), {0, 0, 2}));
}

TEST_F(TransformChain, RotateAboutOwnOrWorldAxes) {
    Transform turned;
    turned.setParent(&parent, false);
    turned.localEulerAngles({0, 90, 0}); // world rotation: yaw 180
    // In its own space the pitch is applied before the existing yaw of 180, so the object tips
    // about its own right axis and looks down.
    turned.rotate({90, 0, 0}, Space::Self);
    EXPECT_TRUE(near(turned.forward(), -kUp));
    EXPECT_TRUE(near(turned.up(), -kForward));
    EXPECT_TRUE(sameAngles(turned.eulerAngles(), {90, 180, 0}));

    turned.localEulerAngles({0, 90, 0});
    // The same pitch about the world x axis comes after the yaw. Forward is at -z by then and
    // swings up instead of down.
    turned.rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(near(turned.forward(), kUp));
    EXPECT_TRUE(near(turned.up(), kForward));
}

// ---------------------------------------------------------------- lookAt

struct LookCase {
    const char* name;
    // The transform looked from stands at the origin, so this point is the direction to look in as
    // well.
    glm::vec3 target;
    glm::vec3 worldUp;
    glm::vec3 expectedUp;
    glm::vec3 expectedEuler;
};

TEST(TransformLookAt, PointsForwardAtTheTargetWithUpLeaning) {
    // The sine and cosine of 45 degrees. A target as far up as ahead tips up back by 45, and since
    // a positive pitch looks down, the pitch reads as 315.
    const float halfRoot2 = std::sqrt(0.5f);
    const LookCase cases[] = {
        {"ahead", {0, 0, 10}, kUp, kUp, {0, 0, 0}},
        {"right", {10, 0, 0}, kUp, kUp, {0, 90, 0}},
        {"behind", {0, 0, -10}, kUp, kUp, {0, 180, 0}},
        {"up and ahead", {0, 10, 10}, kUp, {0, halfRoot2, -halfRoot2}, {315, 0, 0}},
        {"worldUp along x", {0, 0, 10}, kRight, kRight, {0, 0, 270}},
        // Straight along worldUp: the right axis stays, so there is no sudden turn.
        {"straight down", {0, -10, 0}, kUp, kForward, {90, 0, 0}},
        {"straight up", {0, 10, 0}, kUp, -kForward, {270, 0, 0}},
        {"zero worldUp", {10, 0, 0}, glm::vec3(0), kUp, {0, 90, 0}},
    };
    // A new transform per case, because looking straight along worldUp depends on the axes the
    // transform had before.
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform t;
        t.lookAt(c.target, c.worldUp);
        EXPECT_TRUE(near(t.forward(), glm::normalize(c.target)));
        EXPECT_TRUE(near(t.up(), c.expectedUp));
        EXPECT_NEAR(glm::length(t.rotation()), 1.0f, 1e-5f);
        EXPECT_TRUE(sameAngles(t.eulerAngles(), c.expectedEuler));
    }
}

TEST(TransformLookAt, StraightDownKeepsTheHeading) {
    Transform t;
    t.position({3, 5, 0});
    t.eulerAngles({0, 90, 0});
    // The target is directly below, so the direction gives no heading. Right stays at -z from the
    // yaw of 90, and that yaw is still there in the angles read back.
    t.lookAt({3, 0, 0});
    EXPECT_TRUE(near(t.forward(), -kUp));
    EXPECT_TRUE(near(t.right(), -kForward));
    EXPECT_TRUE(sameAngles(t.eulerAngles(), {90, 90, 0}));

    // Rolled so that right already points down: the up axis is used instead.
    Transform rolled;
    rolled.eulerAngles({0, 0, -90});
    rolled.lookAt({0, -1, 0});
    EXPECT_TRUE(near(rolled.forward(), -kUp));
    // The roll of -90 had turned up to +x, which is square to the new forward and can stay as it
    // is.
    EXPECT_TRUE(near(rolled.up(), kRight));
}

TEST_F(TransformChain, LookAtWorksInWorldSpaceUnderATurnedParent) {
    const glm::vec3 target{20, 4, -7};
    grandchild.lookAt(target);
    // The direction starts from the grandchild's world position, not from the origin, and lookAt
    // must leave that position alone.
    EXPECT_TRUE(near(grandchild.forward(), glm::normalize(target - grandchild.position())));
    EXPECT_GT(glm::dot(grandchild.up(), kUp), 0.0f);
    // A level right axis together with an up that leans upward means no roll was added, although
    // the chain above is turned and unevenly scaled.
    EXPECT_NEAR(glm::dot(grandchild.right(), kUp), 0.0f, kTolerance);
}

TEST(TransformLookAt, TargetAtOwnPositionChangesNothing) {
    Transform t;
    t.position({1, 2, 3});
    t.eulerAngles({10, 20, 30});
    const glm::quat before = t.rotation();
    t.lookAt({1, 2, 3});
    // A distance of zero has no direction to face. The comparison is exact, so not even a rounding
    // change is accepted.
    EXPECT_EQ(t.rotation(), before);
}

// ---------------------------------------------------------------- hierarchy

TEST(TransformHierarchy, SetParentKeepingWorldPose) {
    Transform parent;
    parent.localPosition({-4, 1, 2});
    parent.localEulerAngles({0, 90, 0});
    parent.localScale({2, 2, 2});
    Transform t;
    t.localPosition({3, 4, 5});
    t.localEulerAngles({10, 20, 30});
    t.localScale({2, 4, 6});
    // Taken while there is no parent, as the reference for both the attaching and the detaching
    // below.
    const glm::quat worldRotation = t.rotation();

    t.setParent(&parent, true);
    EXPECT_EQ(t.parent(), &parent);
    EXPECT_TRUE(near(t.position(), {3, 4, 5}));
    EXPECT_TRUE(sameRotation(t.rotation(), worldRotation));
    EXPECT_TRUE(near(t.lossyScale(), {2, 4, 6}));
    // World scales of 2, 4 and 6 under a uniform scale of 2 need local ones of 1, 2 and 3.
    EXPECT_TRUE(near(t.localScale(), {1, 2, 3}));
    // Makes sure that the parent counted at all: undoing its move, yaw and scale gives a local
    // position of about {-1.5, 1.5, 3.5}.
    EXPECT_FALSE(near(t.localPosition(), {3, 4, 5}));

    // With no parent, local and world values are the same, so the world pose kept must show up in
    // the local values.
    t.setParent(nullptr, true);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_TRUE(parent.children().empty());
    EXPECT_TRUE(near(t.localPosition(), {3, 4, 5}));
    EXPECT_TRUE(sameRotation(t.localRotation(), worldRotation));
    EXPECT_TRUE(near(t.localScale(), {2, 4, 6}));
}

TEST(TransformHierarchy, SetParentKeepingLocalValues) {
    Transform parent;
    parent.localPosition({-4, 1, 2});
    parent.localEulerAngles({0, 90, 0});
    Transform t;
    t.localPosition({0, 0, 1});
    t.localEulerAngles({10, 0, 0});

    t.setParent(&parent, false);
    EXPECT_TRUE(near(t.localPosition(), {0, 0, 1}));
    EXPECT_TRUE(sameAngles(t.localEulerAngles(), {10, 0, 0}));
    // The local values stay and the world pose changes: one unit along the child's z is turned by
    // the parent's yaw to +x, from -4 to -3.
    EXPECT_TRUE(near(t.position(), {-3, 1, 2}));
    EXPECT_TRUE(sameAngles(t.eulerAngles(), {10, 90, 0}));
}

TEST(TransformHierarchy, ReparentingMovesBetweenChildLists) {
    Transform first;
    Transform second;
    Transform a;
    Transform b;
    Transform t;
    // Two children are already in place round the call that parents t to first, so the later move
    // shows whether t is put at the end of the new list.
    a.setParent(&second);
    t.setParent(&first);
    b.setParent(&second);

    t.setParent(&second);
    EXPECT_TRUE(first.children().empty());
    EXPECT_EQ(second.children(), (std::vector<Transform*>{&a, &b, &t}));
    EXPECT_EQ(t.siblingIndex(), 2U);

    // The current parent again: order stays as authored.
    a.setParent(&second);
    // Setting the same parent must not take a out and append it, which would give b, t, a.
    EXPECT_EQ(second.children(), (std::vector<Transform*>{&a, &b, &t}));
}

TEST(TransformHierarchy, RefusesCycles) {
    Transform top;
    Transform middle;
    Transform bottom;
    middle.setParent(&top);
    bottom.setParent(&middle);

    // Three forms of a cycle: under a grandchild, under itself and under its own child. The calls
    // return normally and leave the parents and child lists as they were.
    top.setParent(&bottom);
    top.setParent(&top);
    middle.setParent(&bottom);
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(middle.parent(), &top);
    EXPECT_EQ(bottom.parent(), &middle);
    EXPECT_EQ(bottom.childCount(), 0U);
    EXPECT_EQ(top.childCount(), 1U);

    // Moving up the chain is no cycle.
    bottom.setParent(&top);
    // The grandchild moves up beside its former parent and is appended after it.
    EXPECT_EQ(top.children(), (std::vector<Transform*>{&middle, &bottom}));
    EXPECT_EQ(middle.childCount(), 0U);
}

TEST(TransformHierarchy, AncestryAndRoot) {
    Transform top;
    Transform middle;
    Transform bottom;
    Transform other;
    middle.setParent(&top);
    bottom.setParent(&middle);
    other.setParent(&top);

    EXPECT_TRUE(bottom.isChildOf(top));
    EXPECT_TRUE(bottom.isChildOf(middle));
    // A transform counts as a child of itself here, so callers that want strict descendants must
    // rule that case out.
    EXPECT_TRUE(bottom.isChildOf(bottom));
    EXPECT_FALSE(top.isChildOf(bottom));
    EXPECT_FALSE(bottom.isChildOf(other));
    EXPECT_EQ(&bottom.root(), &top);
    // The walk to the root ends at the transform itself when it has no parent; it does not give
    // null.
    EXPECT_EQ(&top.root(), &top);
}

class TransformSiblings : public ::testing::Test {
protected:
    TransformSiblings() {
        // Attached in the order a, b, c, which the index checks below rely on.
        for (Transform* t : {&a, &b, &c}) {
            t->setParent(&parent);
        }
    }

    Transform parent;
    Transform a;
    Transform b;
    Transform c;
};

TEST_F(TransformSiblings, ChildrenByIndexInAuthoredOrder) {
    EXPECT_EQ(parent.childCount(), 3U);
    EXPECT_EQ(parent.child(0), &a);
    EXPECT_EQ(parent.child(2), &c);
    // One past the end gives null, so an index may be tried without checking childCount first.
    EXPECT_EQ(parent.child(3), nullptr);
    EXPECT_EQ(b.siblingIndex(), 1U);
}

TEST_F(TransformSiblings, SetSiblingIndexReordersAndClamps) {
    c.setSiblingIndex(0);
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &a, &b}));
    // The index is the place in the finished list: with c taken out, a and b remain, and c goes in
    // between them.
    c.setSiblingIndex(1);
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&a, &c, &b}));
    // An index beyond the end is cut to the last place, here 2.
    a.setSiblingIndex(99);
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &b, &a}));
    EXPECT_EQ(a.siblingIndex(), 2U);
    // Already at index 1, so the order must not change.
    b.setSiblingIndex(1);
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &b, &a}));
}

TEST_F(TransformSiblings, TopLevelIsIndexZeroAndCannotMove) {
    EXPECT_EQ(parent.siblingIndex(), 0U);
    // A top-level transform has no list of siblings to move in, so the call does nothing.
    parent.setSiblingIndex(5);
    EXPECT_EQ(parent.siblingIndex(), 0U);
    EXPECT_EQ(parent.parent(), nullptr);
}

// ---------------------------------------------------------------- cached world values

// Every world value a transform offers, to compare a cached transform with a fresh one.
struct WorldValues {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    glm::mat4 toWorld;
    glm::mat4 toLocal;

    // Reads the position, rotation, scale and both matrices, so building one also brings those
    // cached values up to date. One test builds it just for that and drops the result.
    explicit WorldValues(const Transform& t)
        : position(t.position()), rotation(t.rotation()), scale(t.lossyScale()), toWorld(t.localToWorldMatrix()),
          toLocal(t.worldToLocalMatrix()) {}
    // Compares floats exactly. That works because both chains start from identical local values
    // and should go through the same arithmetic.
    bool operator==(const WorldValues&) const = default;
};

// The world values of a chain built afresh with the same local values as the chain above t:
// nothing in it was ever read before, so nothing can be stale.
WorldValues freshlyComputed(const Transform& t) {
    std::vector<const Transform*> chain;
    // Walks up from t but inserts at the front, so the list runs from the root down and a parent
    // exists before its child is built.
    for (const Transform* link = &t; link != nullptr; link = link->parent()) chain.insert(chain.begin(), link);
    std::vector<std::unique_ptr<Transform>> fresh;
    for (const Transform* link : chain) {
        fresh.push_back(std::make_unique<Transform>());
        fresh.back()->copyLocalValues(*link);
        // Links to the copy made just before. With false the copied local values stay untouched;
        // keeping the world pose would rewrite them. The transforms are held by pointer, so their
        // addresses hold while the vector grows.
        if (fresh.size() > 1) fresh.back()->setParent(fresh[fresh.size() - 2].get(), false);
    }
    // Copies the values out before the fresh chain is destroyed on return.
    return WorldValues(*fresh.back());
}

struct ChainChange {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // four transforms as arguments.
    void (*change)(Transform& parent, Transform& child, Transform& grandchild, Transform& elsewhere);
};

TEST_F(TransformChain, ReadsAfterAnAncestorChangesSeeTheNewValues) {
    // Still the parent of the fixture's parent when the test ends, and destroyed before it, so a
    // destroyed transform has to let go of its children.
    Transform elsewhere;
    elsewhere.localPosition({0, 7, 0});
    elsewhere.localEulerAngles({0, 0, 30});
    const ChainChange changes[] = {
        {"parent moved", [](Transform& p, Transform&, Transform&, Transform&) { p.localPosition({-3, 2, 8}); }},
        {"parent turned", [](Transform& p, Transform&, Transform&, Transform&) { p.localEulerAngles({20, 0, 5}); }},
        {"parent scaled", [](Transform& p, Transform&, Transform&, Transform&) { p.localScale({1, 3, 0.5f}); }},
        {"parent placed in the world", [](Transform& p, Transform&, Transform&, Transform&) { p.position({4, 4, 4}); }},
        {"parent rotated", [](Transform& p, Transform&, Transform&, Transform&) { p.rotate({0, 45, 0}, Space::World); }},
        {"parent looks at a point", [](Transform& p, Transform&, Transform&, Transform&) { p.lookAt({0, 9, -9}); }},
        {"child translated", [](Transform&, Transform& c, Transform&, Transform&) { c.translate({1, 1, 1}); }},
        {"parent hung under another, world kept",
         [](Transform& p, Transform&, Transform&, Transform& e) { p.setParent(&e, true); }},
        {"parent hung under another, locals kept",
         [](Transform& p, Transform&, Transform&, Transform& e) { p.setParent(&e, false); }},
        {"the new top moved", [](Transform&, Transform&, Transform&, Transform& e) { e.localPosition({1, 1, 1}); }},
        {"child hung at the top", [](Transform&, Transform& c, Transform&, Transform&) { c.setParent(nullptr, false); }},
    };
    // The changes add up, so the order of the table matters: moving the new top tests something
    // only because the row before hung the parent under it.
    for (const ChainChange& c : changes) {
        SCOPED_TRACE(c.what);
        // Read everything first, so that every value is cached when the change comes.
        for (const Transform* t : {&parent, &child, &grandchild}) (void)WorldValues(*t);
        c.change(parent, child, grandchild, elsewhere);
        // The grandchild is read first, while nothing above it has been read since the change, so
        // the read itself must bring the ancestors up to date.
        EXPECT_EQ(WorldValues(grandchild), freshlyComputed(grandchild));
        EXPECT_EQ(WorldValues(child), freshlyComputed(child));
    }
}

TEST_F(TransformChain, InverseReadOnItsOwnIsRecomputedAfterTheNextChange) {
    // Setting a world position reads only the parent's inverse, leaving its forward values stale.
    parent.localPosition({1, 2, 3});
    grandchild.position({5, 5, 5});
    // Comes while part of the values is stale and the inverse is fresh. If the change passed over
    // a transform because it was partly stale already, the old inverse would survive it.
    parent.localPosition({4, 5, 6});
    EXPECT_EQ(WorldValues(child), freshlyComputed(child));
    EXPECT_EQ(WorldValues(grandchild), freshlyComputed(grandchild));
}

TEST_F(TransformChain, ReparentedTransformFollowsOnlyItsNewParent) {
    Transform other;
    other.localPosition({0, 10, 0});
    const glm::vec3 before = grandchild.position();

    grandchild.setParent(&other, true);
    EXPECT_TRUE(near(grandchild.position(), before));
    other.localPosition({0, 20, 0});
    // The new parent rose from 10 to 20, and the grandchild follows by the difference of 10.
    EXPECT_TRUE(near(grandchild.position(), before + glm::vec3(0, 10, 0)));
    parent.localPosition({100, 0, 0});
    EXPECT_TRUE(near(grandchild.position(), before + glm::vec3(0, 10, 0))) << "the old parent no longer moves it";

    grandchild.setParent(&child, false);
    // Back under the old chain, whose parent moved meanwhile; the values must include that move.
    EXPECT_EQ(WorldValues(grandchild), freshlyComputed(grandchild));
}

TEST_F(TransformChain, ChangeCountRisesBelowAChangeAndNowhereElse) {
    Transform unrelated;
    Transform sibling;
    sibling.setParent(&parent, false);
    // Returns the counts in a fixed order, which the indices below use: 0 parent, 1 child, 2
    // grandchild, 3 sibling, 4 unrelated.
    const auto counts = [&] {
        return std::vector<uint64_t>{parent.changeCount(), child.changeCount(), grandchild.changeCount(),
                                     sibling.changeCount(), unrelated.changeCount()};
    };
    const std::vector<uint64_t> start = counts();

    (void)grandchild.position();
    child.localScale(child.localScale());
    EXPECT_EQ(counts(), start) << "neither reads nor setting the same value count as changes";

    child.localPosition({2, 0, 0});
    std::vector<uint64_t> now = counts();
    EXPECT_EQ(now[0], start[0]) << "the parent did not move";
    EXPECT_GT(now[1], start[1]);
    EXPECT_GT(now[2], start[2]) << "a descendant moves with it";
    EXPECT_EQ(now[3], start[3]) << "a sibling does not";
    EXPECT_EQ(now[4], start[4]);

    // Two changes with only the counts read between them (no pose): the second one counts too.
    const std::vector<uint64_t> afterFirst = counts();
    parent.localEulerAngles({0, 45, 0});
    now = counts();
    // The first four are the parent and everything below it; index 4 is the transform outside the
    // chain.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(now[i], afterFirst[i]) << "transform " << i;
    EXPECT_EQ(now[4], afterFirst[4]);
    parent.localEulerAngles({0, 50, 0});
    // now was taken after the first turn and before the second, so it is the right mark for the
    // second one.
    EXPECT_GT(grandchild.changeCount(), now[2]);

    const uint64_t beforeReparent = unrelated.changeCount();
    unrelated.setParent(&grandchild, true);
    EXPECT_GT(unrelated.changeCount(), beforeReparent) << "a new parent may mean a new pose";
}

// ---------------------------------------------------------------- destruction

TEST(TransformDestruction, DestroyedParentReleasesItsChildren) {
    // Held by pointer, so that the test chooses the moment and the order of destruction.
    auto parent = std::make_unique<Transform>();
    auto child = std::make_unique<Transform>();
    parent->localPosition({5, 0, 0});
    child->setParent(parent.get(), false);
    child->localPosition({1, 2, 3});
    EXPECT_TRUE(near(child->position(), {6, 2, 3}));

    parent.reset();
    EXPECT_EQ(child->parent(), nullptr);
    // The local values are kept, not the world pose: without the parent's 5 along x the child
    // moves from 6 back to 1.
    EXPECT_TRUE(near(child->position(), {1, 2, 3}));
    EXPECT_EQ(&child->root(), child.get());
    Transform other;
    child->setParent(&other);
    // The released child can be parented again like any other.
    EXPECT_EQ(other.child(0), child.get());
}

TEST(TransformDestruction, DestroyedChildLeavesItsParent) {
    auto parent = std::make_unique<Transform>();
    auto first = std::make_unique<Transform>();
    auto second = std::make_unique<Transform>();
    first->setParent(parent.get());
    second->setParent(parent.get());

    first.reset();
    EXPECT_EQ(parent->children(), (std::vector<Transform*>{second.get()}));
    // The list closes up behind the destroyed child, so the second one moves to index 0 and index
    // 1 is empty.
    EXPECT_EQ(second->siblingIndex(), 0U);
    EXPECT_EQ(parent->child(1), nullptr);
}

TEST(TransformDestruction, DestroyedMiddleOfAChainSplitsIt) {
    auto top = std::make_unique<Transform>();
    auto middle = std::make_unique<Transform>();
    auto bottom = std::make_unique<Transform>();
    middle->setParent(top.get());
    bottom->setParent(middle.get());

    // The middle has links both ways: it must leave the top's list and release the bottom, which
    // is not handed up to the top.
    middle.reset();
    EXPECT_EQ(top->childCount(), 0U);
    EXPECT_EQ(bottom->parent(), nullptr);
    // Joining the two ends again and then destroying the top shows that no link to the destroyed
    // middle was left in either.
    bottom->setParent(top.get());
    EXPECT_EQ(top->child(0), bottom.get());
    top.reset();
    EXPECT_EQ(bottom->parent(), nullptr);
}

} // namespace
