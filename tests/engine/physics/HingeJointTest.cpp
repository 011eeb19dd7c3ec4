// Hinge joints: to another body, to the world, re-connected and removed at run time.
#include "PhysicsFixture.h"

#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsAction.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

// The helpers keep the hinge at local x = -0.5, so leftEnd gives the pivot's present world
// position and a test can measure how well the joint holds by comparing it with a fixed point.
class HingeJointTest : public PhysicsTest {
protected:
    // A 1 m bar whose hinge sits at its left end (the object's origin is its middle).
    SceneObject& bar(std::string name, glm::vec3 middle, float mass = 1.0f) {
        SceneObject& o = box(std::move(name), middle, {1.0f, 0.1f, 0.1f}, mass);
        HingeJoint& hinge = o.addComponent<HingeJoint>();
        // The anchor is in the object's own space: a bar with its middle at x = 0.5 gets its pivot
        // at world x = 0. Changing it means changing leftEnd too, which repeats the same point.
        hinge.anchor({-0.5f, 0.0f, 0.0f});
        hinge.axis({0.0f, 0.0f, 1.0f});
        return o;
    }
    // Dereferences the lookup without a check, so the object must still carry its HingeJoint; do
    // not call it after the joint is destroyed.
    static HingeJoint& hinge(SceneObject& o) { return *o.getComponent<HingeJoint>(); }
    static glm::vec3 leftEnd(SceneObject& o) { return o.transform().transformPoint({-0.5f, 0.0f, 0.0f}); }
};

TEST_F(HingeJointTest, WithoutAConnectedBodyTheHingeHoldsToTheWorldWhereItStands) {
    // No connectedBody is set here, so the hinge has to hold to the world. The pivot starts at
    // (0.5 - 0.5, 5, 0) = (0, 5, 0), the point the drift is measured from.
    SceneObject& pendulum = bar("Pendulum", {0.5f, 5.0f, 0.0f});
    float lowest = 5.0f;
    float worstPivotDrift = 0.0f;
    // 100 steps of 0.02 s are 2 s, enough for the bar to fall through the bottom of its swing. The
    // extremes are gathered after every step, because a check of the last pose alone would miss a
    // pivot that slipped and came back.
    for (int i = 0; i < 100; ++i) {
        world.step();
        lowest = std::min(lowest, pendulum.transform().position().y);
        worstPivotDrift = std::max(worstPivotDrift, glm::length(leftEnd(pendulum) - glm::vec3(0.0f, 5.0f, 0.0f)));
    }
    EXPECT_LT(worstPivotDrift, 0.01f) << "the pivot holds";
    // Hanging straight down, the middle would be at 5 - 0.5 = 4.5, so 4.6 asks for almost the full
    // quarter turn.
    EXPECT_LT(lowest, 4.6f) << "the bar swings down about it";
    EXPECT_NEAR(pendulum.transform().position().z, 0.0f, 1e-3f) << "turning only about the hinge axis";
}

TEST_F(HingeJointTest, AHeavyTrailerOnAHingeNeitherSagsNorStretches) {
    // A light tractor held still, a four times heavier trailer hanging on the hinge.
    SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 0.0f}, glm::vec3(1.0f), 2000.0f);
    // Neither gravity nor the pull of the joint moves a kinematic body, so a gap found at the end
    // comes from the trailer's side of the joint.
    body(tractor).isKinematic(true);
    // The bar's left end is at 1.0 - 0.5 = 0.5, on the right face of the 1 m tractor, so the hinge
    // starts closed and has no error to pull in.
    SceneObject& trailer = bar("Trailer", {1.0f, 5.0f, 0.0f}, 8000.0f);
    hinge(trailer).connectedBody(&body(tractor));
    stepSeconds(3.0f);
    const glm::vec3 pin = tractor.transform().transformPoint({0.5f, 0.0f, 0.0f});
    EXPECT_LT(glm::length(leftEnd(trailer) - pin), 0.01f);
}

TEST_F(HingeJointTest, ReleasingTheConnectedBodyParksTheBodyWhereItIsAndRemovingTheHingeFreesIt) {
    SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 0.0f});
    body(tractor).isKinematic(true);
    SceneObject& trailer = bar("Trailer", {1.0f, 5.0f, 0.0f});
    body(trailer).useGravity(false);
    hinge(trailer).connectedBody(&body(tractor));
    // Moves the kinematic tractor before each step, 2 m/s * 0.02 s = 0.04 m at a time, so
    // drive(1.0f) is 50 steps and 2 m. The move has to be split like this for the hinge to tow the
    // trailer instead of meeting one big jump.
    const auto drive = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            tractor.transform().translate({0.0f, 0.0f, 2.0f * kStep}, Space::World);
            world.step();
        }
    };
    // The tractor drives off; the trailer follows.
    drive(1.0f);
    EXPECT_GT(trailer.transform().position().z, 1.5f);
    // Delivered: the hinge lets go of the tractor and holds the trailer in place.
    hinge(trailer).connectedBody(nullptr);
    // The parked point is read one step after the release, so the drift checked below counts from
    // the pose the hinge holds and leaves out the step in which it changes over.
    world.step();
    const glm::vec3 parked = leftEnd(trailer);
    drive(1.0f);
    // Two drives of 2 m bring the tractor to about z = 4, while the trailer should have stayed
    // near the end of the first one.
    EXPECT_GT(tractor.transform().position().z, 3.5f) << "the tractor drives on";
    // Gravity was off while the trailer was towed and parked. It has to be on again before the
    // hinge goes, or nothing would make the trailer fall.
    body(trailer).useGravity(true);
    EXPECT_LT(glm::length(leftEnd(trailer) - parked), 0.02f) << "the trailer stays parked";
    // Failed: the hinge is removed and the trailer falls.
    world.engine().destroyImmediate(hinge(trailer));
    // One second of free fall is about 4.9 m, which takes a trailer at height 5 well below 2.
    // There is no ground in this scene to stop it.
    stepSeconds(1.0f);
    EXPECT_LT(trailer.transform().position().y, 2.0f);
}

TEST_F(HingeJointTest, TheConnectedBodyLeavingReleasesTheHingeAtOnceAndTheHingeThenHoldsToTheWorld) {
    struct Way {
        const char* what;
        std::function<void(SceneObject& tractor)> leave;
    };
    // Covers destroying the whole object or just its body, and switching off the body or the whole
    // object. In the last two the Rigidbody still exists, so the hinge cannot rely on destruction
    // alone to learn that its partner has gone.
    const std::vector<Way> ways{
        {"object removed", [](SceneObject& t) { Engine::current().destroyImmediate(t); }},
        {"body removed", [](SceneObject& t) { Engine::current().destroyImmediate(body(t)); }},
        {"body disabled", [](SceneObject& t) { body(t).enabled(false); }},
        {"object switched off", [](SceneObject& t) { t.setActive(false); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 0.0f});
        body(tractor).isKinematic(true);
        SceneObject& trailer = bar("Trailer", {1.0f, 5.0f, 0.0f});
        hinge(trailer).connectedBody(&body(tractor));
        stepSeconds(0.5f);
        // This reference is used again after the tractor has left and further steps have run, so
        // the trailer must keep the same Bullet body throughout.
        btRigidBody& pulled = *body(trailer).bulletBody();
        // Bullet lists a constraint on its bodies only when it is added with collisions between
        // the linked bodies turned off, so these counts depend on the hinge being added that way.
        ASSERT_EQ(pulled.getNumConstraintRefs(), 1);

        way.leave(tractor);
        // No step runs between leaving and this check, so the release must happen inside the call
        // itself. A Bullet constraint holds references to both its bodies, and one left behind
        // would point at a body that is gone.
        EXPECT_EQ(pulled.getNumConstraintRefs(), 0) << "no Bullet hinge keeps the body that left";
        // Read while no Bullet hinge holds the trailer. The new hinge must take its world pivot
        // from this pose, not from where the tractor first stood.
        const glm::vec3 pin = leftEnd(trailer);
        stepSeconds(1.0f);
        ASSERT_EQ(pulled.getNumConstraintRefs(), 1);
        // getFixedBody is the one static body Bullet shares among constraints that have a single
        // real body, so comparing addresses is enough to tell a hinge held to the world.
        EXPECT_EQ(&pulled.getConstraintRef(0)->getRigidBodyB(), &btTypedConstraint::getFixedBody()) << "held to the world";
        EXPECT_LT(glm::length(leftEnd(trailer) - pin), 0.02f) << "where it stood";
        // Walks a copy of the root list, since destroying objects while iterating over the scene's
        // own list could invalidate the loop. Clearing the scene keeps one way's bodies from
        // touching the next pair, which is built at the same place.
        for (SceneObject* o : std::vector<SceneObject*>(scene.roots())) Engine::current().destroyImmediate(*o);
        world.step();
    }
}

TEST_F(HingeJointTest, HingedBodiesDoNotCollideWithEachOther) {
    SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 0.0f});
    body(tractor).isKinematic(true);
    // Overlapping the tractor by half a metre: without the rule they would push apart.
    SceneObject& trailer = bar("Trailer", {0.5f, 5.0f, 0.0f});
    hinge(trailer).connectedBody(&body(tractor));
    // With gravity off and the tractor still, a contact between the two overlapping boxes is what
    // could move the trailer, so a shift of even a millimetre fails the test.
    body(trailer).useGravity(false);
    const glm::vec3 start = trailer.transform().position();
    stepSeconds(1.0f);
    EXPECT_LT(glm::length(trailer.transform().position() - start), 1e-3f);
}

// A trailer-like bar along z hangs by its front end on a pin held still, turning about the
// vertical; a torque about one of its axes pushes it as far as the joint lets it go.
struct TiltCase {
    const char* what;
    // Degrees allowed to either side of the starting pose: a limit of 12 lets the bar rest at +12
    // or -12, and 0 keeps that tilt locked as on a plain hinge.
    float pitchLimit, rollLimit;
    glm::vec3 localTorque; // N*m along the bar's own axes
    float pitch, roll;      // degrees it comes to rest at (nose up, right side up)
    bool toWorld = false;   // held to the fixed world instead of the pin's body
};

class HingeJointTiltTest : public HingeJointTest, public ::testing::WithParamInterface<TiltCase> {
protected:
    // The height of the unit forward vector is the sine of the pitch: nose up by 12 degrees gives
    // y = 0.208, and asin turns that back into 12. It reads correctly only up to 90 degrees, far
    // beyond the limits used here.
    static float pitchOf(const SceneObject& o) { return glm::degrees(std::asin(o.transform().forward().y)); }
    static float rollOf(const SceneObject& o) { return glm::degrees(std::asin(o.transform().right().y)); }
};

TEST_P(HingeJointTiltTest, TiltsUpToItsLimitsAndTurnsFreely) {
    const TiltCase& c = GetParam();
    SceneObject& trailer = box("Trailer", {0.0f, 5.0f, 0.0f}, {0.4f, 0.1f, 1.0f}, 10.0f);
    body(trailer).useGravity(false);
    HingeJoint& joint = trailer.addComponent<HingeJoint>();
    joint.anchor({0.0f, 0.0f, 0.5f});
    joint.axis({0.0f, 1.0f, 0.0f});
    joint.pitchLimit(c.pitchLimit);
    joint.rollLimit(c.rollLimit);
    if (!c.toWorld) {
        // The 1 m tractor at z = 1 has its rear face at z = 0.5, exactly where the trailer's
        // anchor lies, so the joint starts closed. The world case has the same pin point without a
        // tractor.
        SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 1.0f});
        body(tractor).isKinematic(true);
        joint.connectedBody(&body(tractor));
    }
    float worstGap = 0.0f;
    for (int i = 0; i < 100; ++i) {
        // The case gives the torque along the bar's own axes, and these tilt with it, so it is
        // turned into world axes afresh before each step. It is kept up for all 100 steps to press
        // the bar against its limit until the angles are read.
        body(trailer).AddTorque(trailer.transform().rotation() * c.localTorque);
        world.step();
        const glm::vec3 pin = trailer.transform().transformPoint({0.0f, 0.0f, 0.5f});
        worstGap = std::max(worstGap, glm::length(pin - glm::vec3(0.0f, 5.0f, 0.5f)));
    }
    EXPECT_NEAR(pitchOf(trailer), c.pitch, 0.5f);
    EXPECT_NEAR(rollOf(trailer), c.roll, 0.5f);
    EXPECT_LT(worstGap, 1e-3f) << "the pin stays on its plate";
}

// A negative torque about x lifts +z, the nose, so -20 ends at pitch +12; a positive one about z
// lifts +x, the right side, so +20 ends at roll +3. RollsWithoutPitching pushes about both axes
// with the pitch limit at 0, so that one free tilt cannot open the other. GoogleTest puts the case
// name into the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Limits, HingeJointTiltTest,
    ::testing::Values(TiltCase{"HingeAloneHoldsPitch", 0.0f, 0.0f, {-20.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
                      TiltCase{"HingeAloneHoldsRoll", 0.0f, 0.0f, {0.0f, 0.0f, 20.0f}, 0.0f, 0.0f},
                      TiltCase{"PitchesUpToItsLimit", 12.0f, 3.0f, {-20.0f, 0.0f, 0.0f}, 12.0f, 0.0f},
                      TiltCase{"PitchesTheOtherWay", 12.0f, 3.0f, {20.0f, 0.0f, 0.0f}, -12.0f, 0.0f},
                      TiltCase{"RollsUpToItsLimit", 12.0f, 3.0f, {0.0f, 0.0f, 20.0f}, 0.0f, 3.0f},
                      TiltCase{"RollsTheOtherWay", 12.0f, 3.0f, {0.0f, 0.0f, -20.0f}, 0.0f, -3.0f},
                      TiltCase{"RollsWithoutPitching", 0.0f, 3.0f, {-20.0f, 0.0f, 20.0f}, 0.0f, 3.0f},
                      TiltCase{"PitchesAndRollsTogether", 12.0f, 3.0f, {-20.0f, 0.0f, -20.0f}, 12.0f, -3.0f},
                      TiltCase{"HeldToTheWorldPitchesAndRolls", 12.0f, 3.0f, {-20.0f, 0.0f, -20.0f}, 12.0f, -3.0f, true}),
    [](const ::testing::TestParamInfo<TiltCase>& p) { return std::string(p.param.what); });

TEST_F(HingeJointTest, ATiltingJointStillTurnsAllTheWayRoundAboutItsAxis) {
    SceneObject& tractor = box("Tractor", {0.0f, 5.0f, 1.0f});
    body(tractor).isKinematic(true);
    SceneObject& trailer = box("Trailer", {0.0f, 5.0f, 0.0f}, {0.4f, 0.1f, 1.0f}, 10.0f);
    body(trailer).useGravity(false);
    HingeJoint& joint = trailer.addComponent<HingeJoint>();
    joint.anchor({0.0f, 0.0f, 0.5f});
    joint.axis({0.0f, 1.0f, 0.0f});
    joint.pitchLimit(12.0f);
    joint.rollLimit(3.0f);
    joint.connectedBody(&body(tractor));
    float turned = 0.0f;
    glm::vec3 lastForward = trailer.transform().forward();
    for (int i = 0; i < 100; ++i) {
        // About the pin the bar's inertia is roughly 3.5 kg*m2, so 20 N*m turns it by some 11 rad
        // in 2 s before damping, well over the full turn asked for below.
        body(trailer).AddTorque({0.0f, 20.0f, 0.0f});
        world.step();
        const glm::vec3 forward = trailer.transform().forward();
        // Adds up the angle between successive forward vectors, because a single angle would wrap
        // after half a turn. Rounding can push the dot product just past 1, where acos gives NaN,
        // hence the clamp. The sum has no sign, so swinging back would count as well.
        turned += std::acos(std::clamp(glm::dot(forward, lastForward), -1.0f, 1.0f));
        lastForward = forward;
        EXPECT_NEAR(forward.y, 0.0f, 1e-2f) << "it stays level as it turns";
    }
    EXPECT_GT(turned, glm::two_pi<float>()) << "past the half turn where tilt angles could fold over";
}

TEST_F(HingeJointTest, RefusesTiltLimitsOutsideTheirRange) {
    SceneObject& trailer = bar("Trailer", {1.0f, 5.0f, 0.0f});
    // One value below the range, one just above its end at 80, and NaN, which fails every ordered
    // comparison and slips through a check written as "below or above". A refused value must leave
    // the old limit of 0 in place.
    for (float bad : {-1.0f, 81.0f, std::nanf("")}) {
        hinge(trailer).pitchLimit(bad);
        hinge(trailer).rollLimit(bad);
    }
    EXPECT_EQ(hinge(trailer).pitchLimit(), 0.0f);
    EXPECT_EQ(hinge(trailer).rollLimit(), 0.0f);
}

// Reads at the start of each substep, as a raycast wheel does before Bullet solves the joints,
// how fast the body will be moving down once this substep's forces are in.
class SinkWatcher : public PhysicsAction {
public:
    explicit SinkWatcher(Rigidbody& watched) : body(watched) {}
    void beginSubstep(float seconds) override {
        const btRigidBody* b = body.bulletBody();
        if (!b) return;
        // Total force times inverse mass times the substep is the speed still to be gained. With
        // gravity alone on 500 kg at 0.01 s that is 4905 * 0.002 * 0.01 = 0.098 m/s; an upward
        // force from the joint cancels it. The absolute value makes pushing up too hard count too.
        worst = std::max(worst, std::fabs(b->getLinearVelocity().y() + b->getTotalForce().y() * b->getInvMass() * seconds));
    }
    Rigidbody& body;
    float worst = 0.0f;
};

struct CarryCase {
    const char* what;
    float substep;
    float pitchLimit, rollLimit;
};

class HingeJointCarryTest : public HingeJointTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(HingeJointCarryTest, WhatActsInASubstepAlreadyFeelsTheJointHoldingTheBodyUp) {
    const CarryCase& c = GetParam();
    physics.substepSeconds(c.substep);
    SceneObject& hanging = box("Hanging", {0.0f, 5.0f, 0.0f}, glm::vec3(1.0f), 500.0f);
    HingeJoint& joint = hanging.addComponent<HingeJoint>();
    joint.axis({0.0f, 1.0f, 0.0f});
    joint.pitchLimit(c.pitchLimit);
    joint.rollLimit(c.rollLimit);
    SinkWatcher watcher(body(hanging));
    physics.addAction(watcher);
    world.step(); // the joint's first substep has no load of the last one to give
    // Drops the reading of that first step, which would otherwise stay the maximum for the rest of
    // the test.
    watcher.worst = 0.0f;
    stepSeconds(1.0f);
    // The watcher lives on this test's stack while the physics world belongs to the fixture and
    // outlives it, so it must be taken out before the test returns.
    physics.removeAction(watcher);
    // Left to Bullet's solve alone it would read gravity's whole gain of the substep.
    EXPECT_LT(watcher.worst, 0.05f * 9.81f * c.substep);
}

// Runs the plain hinge and the tilting joint at two substep lengths each. A 0.02 s step holds 2
// substeps at 100 Hz and 8 at 400 Hz.
INSTANTIATE_TEST_SUITE_P(Joints, HingeJointCarryTest,
                         ::testing::Values(CarryCase{"HingeAt100Hz", 0.01f, 0.0f, 0.0f},
                                           CarryCase{"HingeAt400Hz", 0.0025f, 0.0f, 0.0f},
                                           CarryCase{"TiltingAt100Hz", 0.01f, 12.0f, 3.0f},
                                           CarryCase{"TiltingAt200Hz", 0.005f, 12.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<CarryCase>& p) { return std::string(p.param.what); });

} // namespace
