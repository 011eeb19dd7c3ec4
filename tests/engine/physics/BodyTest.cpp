// Bodies under gravity on ground, sleeping, transforms both ways, centre of mass, scale.
#include "PhysicsFixture.h"

#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/MeshCollider.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

using BodyTest = PhysicsTest;

// With the ground's surface at y = 0, the centre of a 1 m box comes to rest at half its height,
// 0.5.
TEST_F(BodyTest, FallingBoxLandsOnTheGroundAndFallsAsleep) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 3.0f, 0.0f});
    world.step();
    EXPECT_LT(crate.transform().position().y, 3.0f) << "the transform follows the body";
    stepSeconds(4.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_TRUE(body(crate).IsSleeping());
    // Compared exactly, without a tolerance: a sleeping body has to report a velocity of zero, not
    // a small remainder of its last movement.
    EXPECT_EQ(body(crate).velocity(), glm::vec3(0.0f));
}

// Level ground made three ways; a heavy body dropped from ramp height onto each stays on it.
enum class GroundKind { Box, TriangleMesh, Heightfield };

// All three grounds have their surface at y = 0 and reach 20 m from the origin along x and z, so
// one test body with one set of numbers fits each of them.
class HeavyDropTest : public PhysicsTest, public ::testing::WithParamInterface<GroundKind> {
protected:
    void makeGround(GroundKind kind) {
        SceneObject& o = scene.createObject("Ground");
        if (kind == GroundKind::Box) {
            // The slab is 0.2 m thick, so its centre lies 0.1 m down to bring the top face to y =
            // 0.
            o.transform().position({0.0f, -0.1f, 0.0f});
            o.addComponent<BoxCollider>().size({40.0f, 0.2f, 40.0f});
        } else if (kind == GroundKind::TriangleMesh) {
            // Both triangles are wound so that their normals point up: for 0, 2, 1 the edges (40,
            // 0, 40) and (40, 0, 0) have a cross product along +y. A change to the index order
            // would turn the faces over.
            o.addComponent<MeshCollider>().setMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                                                   {0, 2, 1, 0, 3, 2});
        } else {
            // Five samples a side at 10 m spacing make four cells, 40 m in all, so moving the
            // object by -20 m puts the middle of the grid under the truck. The list holds 5 * 5 =
            // 25 heights.
            o.transform().position({-20.0f, 0.0f, -20.0f});
            o.addComponent<HeightfieldCollider>().setGrid(5, 5, 10.0f, std::vector<float>(25, 0.0f));
        }
    }
};

TEST_P(HeavyDropTest, HeavyBodyDroppedFromRampHeightStaysOnTheGround) {
    makeGround(GetParam());
    // A loaded truck's body: 12 t, 2.5 m wide, 1 m tall, 8 m long, dropped from 6 m.
    SceneObject& truck = box("Truck", {0.0f, 6.5f, 0.0f}, {2.5f, 1.0f, 8.0f}, 12000.0f);
    // Starts above any height the truck can have, so the first step replaces it.
    float lowest = 100.0f;
    for (int i = 0; i < 150; ++i) {
        world.step();
        // The minimum is taken after each step because a body that sinks in at impact may be
        // pushed out again, and the final height alone would not show it.
        lowest = std::min(lowest, truck.transform().position().y);
    }
    // At rest the centre is at 0.5, so this allows the truck to dip less than 0.1 m into the
    // ground at the impact.
    EXPECT_GT(lowest, 0.4f) << "it never sank into the ground";
    EXPECT_NEAR(truck.transform().position().y, 0.5f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Grounds, HeavyDropTest,
                         ::testing::Values(GroundKind::Box, GroundKind::TriangleMesh, GroundKind::Heightfield));

// A box on a slope: it stays (and sleeps) when friction holds it, and slides when it cannot.
struct SlopeCase {
    float degrees;
    bool slides;
};

class SlopeTest : public PhysicsTest, public ::testing::WithParamInterface<SlopeCase> {};

// The scene is laid out in the slope's own frame and turned by tilt, so crate and slope start face
// to face at whatever angle the case gives.
TEST_P(SlopeTest, BoxOnASlopeRestsOrSlidesByItsFriction) {
    const float angle = glm::radians(GetParam().degrees);
    const glm::quat tilt = glm::angleAxis(angle, glm::vec3(1, 0, 0));
    SceneObject& slope = scene.createObject("Slope");
    slope.transform().rotation(tilt);
    // Half the slab's thickness below the origin, measured along the tilted normal: the centre of
    // the top face lands on the world origin, which the crate's position relies on.
    slope.transform().position(tilt * glm::vec3(0.0f, -0.5f, 0.0f));
    slope.addComponent<BoxCollider>().size({10.0f, 1.0f, 40.0f});
    // Half the crate, 0.5, plus a gap of 0.02, so that it starts just clear of the surface and not
    // inside it.
    SceneObject& crate = box("Crate", tilt * glm::vec3(0.0f, 0.52f, 0.0f), glm::vec3(1.0f), 20.0f);
    crate.transform().rotation(tilt);
    stepSeconds(0.5f); // settled onto the slope
    // Taken after settling, so that closing the 0.02 gap does not count as sliding.
    const glm::vec3 start = crate.transform().position();
    stepSeconds(4.0f);
    const float moved = glm::length(crate.transform().position() - start);
    if (GetParam().slides) {
        // At 40 degrees gravity beats friction by 9.81 * (sin 40 - 0.6 * cos 40), about 1.8 m/s²,
        // so four seconds carry the crate far beyond this limit.
        EXPECT_GT(moved, 1.0f);
    } else {
        // Five millimetres in four seconds also rules out a slow creep, which would keep the crate
        // from sleeping.
        EXPECT_LT(moved, 0.005f);
        EXPECT_TRUE(body(crate).IsSleeping());
    }
}

// Friction 0.6 on both: it holds up to about 31 degrees.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest, ::testing::Values(SlopeCase{15.0f, false}, SlopeCase{25.0f, false},
                                                              SlopeCase{40.0f, true}));

TEST_F(BodyTest, FastSmallBodyDoesNotPassThroughAThinWall) {
    SceneObject& wall = scene.createObject("Wall");
    wall.transform().position({0.0f, 0.0f, 10.0f});
    wall.addComponent<BoxCollider>().size({4.0f, 4.0f, 0.1f});
    // 150 m/s moves it 0.75 m per substep: more than the wall and the ball together.
    SceneObject& bullet = ball("Ball", {0.0f, 0.0f, 0.0f}, 0.1f);
    body(bullet).useGravity(false);
    body(bullet).velocity({0.0f, 0.0f, 150.0f});
    stepSeconds(0.5f);
    // Unhindered, the ball would be at z = 75 after half a second, so any place short of the
    // wall's centre means that the wall stopped it.
    EXPECT_LT(bullet.transform().position().z, 10.0f);
}

// The step after the move starts from the new place with the old velocity: x = 5 + 1 * 0.02 =
// 5.02. Were the move read as motion, the velocity would change; were it overwritten by the body,
// x would stay near 0.
TEST_F(BodyTest, MovingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    SceneObject& crate = box("Crate", {0.0f, 0.0f, 0.0f});
    body(crate).useGravity(false);
    body(crate).velocity({1.0f, 0.0f, 0.0f});
    world.step();
    crate.transform().position({5.0f, 2.0f, 0.0f});
    world.step();
    EXPECT_NEAR(crate.transform().position().x, 5.0f + kStep, 1e-4f);
    EXPECT_NEAR(crate.transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(body(crate).velocity().x, 1.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    ground();
    SceneObject& pusher = box("Pusher", {-2.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 1.0f);
    body(pusher).isKinematic(true);
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    world.step();
    for (int i = 0; i < 50; ++i) {
        // Fifty moves of 0.05 m take the pusher from x = -2 to 0.5. It touches the crate at x =
        // -1, after 20 of them, and pushes it for the rest.
        pusher.transform().translate({0.05f, 0.0f, 0.0f}, Space::World); // 2.5 m/s
        world.step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5f, 1e-4f) << "a kinematic body goes where it is put";
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f) << "and ignores gravity";
    // The pusher's front face ends at x = 1, which puts the crate's centre at about 1.5; the limit
    // leaves room for some overlap.
    EXPECT_GT(crate.transform().position().x, 1.2f) << "the crate was pushed along";
}

TEST_F(BodyTest, MakingABodyKinematicStopsItWhereItIs) {
    SceneObject& crate = box("Crate", {0.0f, 10.0f, 0.0f});
    stepSeconds(0.5f);
    // After half a second of falling the body moves at nearly 5 m/s, so the checks below show that
    // turning kinematic drops this speed and does not just pause it.
    const glm::vec3 frozen = crate.transform().position();
    body(crate).isKinematic(true);
    stepSeconds(1.0f);
    EXPECT_EQ(crate.transform().position(), frozen);
    EXPECT_EQ(body(crate).velocity(), glm::vec3(0.0f));
}

TEST_F(BodyTest, SleepAndWakeUp) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    world.step();
    body(crate).Sleep();
    EXPECT_TRUE(body(crate).IsSleeping());
    body(crate).AddForce({200.0f, 0.0f, 0.0f});
    // Checked before the next step, because AddForce itself has to wake the body; a force on a
    // body that stayed asleep would move nothing.
    EXPECT_FALSE(body(crate).IsSleeping()) << "a force wakes the body";
    world.step();
    EXPECT_GT(body(crate).velocity().x, 0.0f);
}

// Code that pushes a body every step: with nothing (zero), or with a push the ground holds
// (down into it, sideways below what friction gives). Either way the body at rest sleeps.
class PushedAtRestTest : public PhysicsTest, public ::testing::WithParamInterface<glm::vec3> {};

TEST_P(PushedAtRestTest, FallsAsleepAllTheSame) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    EXPECT_TRUE(world.stepUntil(
        [&] {
            // Sleep is read before the push, since a push other than zero wakes the body and would
            // hide that it had fallen asleep.
            if (body(crate).IsSleeping()) return true;
            body(crate).AddForce(GetParam());
            return false;
        },
        4.0f));
    // The body sleeps at this point, so the same push now shows the other half of the rule: the
    // two that are not zero wake it even though the ground would hold them.
    body(crate).AddForce(GetParam());
    EXPECT_EQ(body(crate).IsSleeping(), GetParam() == glm::vec3(0.0f)) << "a push wakes it, zero does not";
}

INSTANTIATE_TEST_SUITE_P(Pushes, PushedAtRestTest,
                         ::testing::Values(glm::vec3(0.0f), glm::vec3(0.0f, -50.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)));

TEST_F(BodyTest, ForcesAndTorquesActOverOneStep) {
    SceneObject& crate = box("Crate", {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), 2.0f);
    body(crate).useGravity(false);
    // Without this, damping would take a little off the spin that is compared with the plain
    // torque formula at the end.
    body(crate).angularDrag(0.0f);
    body(crate).AddForce({10.0f, 0.0f, 0.0f});
    world.step();
    // 10 N on 2 kg for one step of 0.02 s gives 0.1 m/s.
    EXPECT_NEAR(body(crate).velocity().x, 10.0f / 2.0f * kStep, 1e-4f);
    world.step();
    EXPECT_NEAR(body(crate).velocity().x, 10.0f / 2.0f * kStep, 1e-4f) << "the force was used up";
    // Off centre: the same push plus a turn about the centre of mass.
    body(crate).AddForceAtPosition({0.0f, 0.0f, 10.0f}, crate.transform().position() + glm::vec3(0.5f, 0.0f, 0.0f));
    world.step();
    EXPECT_NEAR(body(crate).velocity().z, 0.1f, 1e-4f);
    // Torque 10 * 0.5 about y on a cube of 2 kg (inertia 2 * (1 + 1) / 12): -y with Bullet's handedness.
    EXPECT_NEAR(body(crate).angularVelocity().y, -5.0f / (2.0f / 6.0f) * kStep, 1e-3f);
}

TEST_F(BodyTest, DragSlowsTheBodyExponentially) {
    SceneObject& crate = box("Crate", {0.0f, 0.0f, 0.0f});
    body(crate).useGravity(false);
    body(crate).drag(0.5f);
    body(crate).velocity({4.0f, 0.0f, 0.0f});
    stepSeconds(2.0f);
    // Drag 0.5 over 2 s gives an exponent of -1, so 4 m/s falls to about 1.47 m/s.
    EXPECT_NEAR(body(crate).velocity().x, 4.0f * std::exp(-1.0f), 0.01f);
}

TEST_F(BodyTest, CentreOfMassComesFromTheCollidersUnlessSet) {
    // Two equal boxes, one on the body's object and one on a child 2 m to the right.
    SceneObject& o = box("Dumbbell", {0.0f, 0.0f, 0.0f});
    SceneObject& weight = scene.createObject("Weight", &o);
    weight.transform().localPosition({2.0f, 0.0f, 0.0f});
    weight.addComponent<BoxCollider>();
    Rigidbody& rb = body(o);
    rb.useGravity(false);
    world.step();
    // The mean of two equal boxes at x = 0 and x = 2.
    EXPECT_NEAR(rb.centerOfMass().x, 1.0f, 1e-4f);
    EXPECT_TRUE(rb.automaticCenterOfMass());
    rb.centerOfMass({0.0f, -0.5f, 0.0f});
    world.step();
    // The body sits unturned at the origin, so its local centre of mass and the one in the world
    // have the same numbers.
    EXPECT_NEAR(rb.worldCenterOfMass().y, -0.5f, 1e-4f);
    EXPECT_FALSE(rb.automaticCenterOfMass());
    rb.ResetCenterOfMass();
    world.step();
    EXPECT_NEAR(rb.worldCenterOfMass().x, 1.0f, 1e-4f);
    // Bullet places a body by its centre of mass, so each change of that centre has to be offset
    // when the object's transform is written, or the object would jump by 1 m.
    EXPECT_NEAR(o.transform().position().x, 0.0f, 1e-4f) << "the object stays where it was";
}

TEST_F(BodyTest, ColliderSizesFollowTheObjectsScale) {
    ground();
    SceneObject& crate = box("Crate", {0.0f, 3.0f, 0.0f});
    crate.transform().localScale({2.0f, 3.0f, 2.0f});
    crate.getComponent<BoxCollider>()->size({1.0f, 1.0f, 1.0f}); // enters again at the new scale
    stepSeconds(3.0f);
    // A height of 1 m scaled by 3 leaves the centre 1.5 m above the ground; at the old size it
    // would rest at 0.5.
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.02f);
}

TEST_F(BodyTest, ColliderOnAChildMovesWithTheBodyAndWithoutOneIsStatic) {
    ground();
    SceneObject& cart = box("Cart", {0.0f, 2.0f, 0.0f});
    SceneObject& roof = scene.createObject("Roof", &cart);
    roof.transform().localPosition({0.0f, 1.0f, 0.0f});
    BoxCollider& roofBox = roof.addComponent<BoxCollider>();
    stepSeconds(2.0f);
    EXPECT_EQ(roofBox.attachedRigidbody(), &body(cart));
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.02f);
    body(cart).enabled(false);
    world.step();
    EXPECT_EQ(roofBox.attachedRigidbody(), nullptr) << "without its body the collider is static";
    // The roof sits 1 m above the cart's origin, so a ray from above meets it before anything of
    // the cart. A hit shows that the collider is still in the world and not lost with its body.
    const auto hit = physics.raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &roofBox);
}

} // namespace
