// What a wheel tells about itself, its visual, tuning at run time, and bad input.
#include "VehicleFixture.h"

#include <glm/gtc/constants.hpp>

#include <limits>

using namespace wheels;
using wheels::testing::Vehicle;
using wheels::testing::VehicleSpec;
using wheels::testing::VehicleTest;

namespace {

using WheelStateTest = VehicleTest;

TEST_F(WheelStateTest, OffTheGroundTheSpringIsFullyExtendedAndTheMotorSpinsTheWheelUp) {
    const Vehicle van = vehicle({0.0f, 10.0f, 0.0f});
    // Without gravity nothing but the wheels could move the body, so its velocity can be compared
    // with zero exactly.
    van.body->useGravity(false);
    van.drive(50.0f);
    world.step();
    const WheelController& rear = *van.wheels[2];
    EXPECT_FALSE(rear.isGrounded());
    EXPECT_TRUE(rear.isFullyExtended());
    EXPECT_EQ(rear.springCurrentLength(), 0.3f);
    // 50 N*m on 0.5 * 20 kg * 0.35^2 m^2 for 0.02 s.
    EXPECT_NEAR(rear.rpm(), 50.0f / rear.inertia() * 0.02f * 60.0f / glm::two_pi<float>(), 0.01f);
    EXPECT_EQ(van.body->velocity(), glm::vec3(0.0f)) << "a wheel in the air pushes nothing";
    van.drive(0.0f);
    // In one step 100 N*m could take off 1.63 rad/s, twice what the wheel has. The exact zero
    // below shows that the brake stops at rest and does not spin the wheel backwards.
    van.brake(100.0f);
    world.step();
    EXPECT_EQ(rear.rpm(), 0.0f) << "the brake stops a free wheel";
}

TEST_F(WheelStateTest, PositionAndUpFollowTheBodyAndTheRimOffsetMovesTheWheelOutward) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    // The positions below hold only for a vehicle at rest, so the test ends here if the body has
    // not fallen asleep within 6 s.
    ASSERT_TRUE(world.stepUntil([&] { return van.body->IsSleeping(); }, 6.0f));
    WheelController& left = *van.wheels[0];
    WheelController& right = *van.wheels[1];
    EXPECT_NEAR(left.wheelPosition().y, 0.35f, 0.005f) << "the wheel's centre is a radius above the ground";
    EXPECT_NEAR(left.wheelPosition().x, -0.8f, 1e-3f);
    EXPECT_NEAR(glm::dot(left.up(), glm::vec3(0.0f, 1.0f, 0.0f)), 1.0f, 1e-4f);
    // The same positive offset goes on both sides, and each wheel moves away from the body: left
    // from -0.8 to -0.9, right from 0.8 to 0.9. No step is run in between, so wheelPosition() has
    // to reflect the new offset at once.
    left.rimOffset(0.1f);
    right.rimOffset(0.1f);
    EXPECT_NEAR(left.wheelPosition().x, -0.9f, 1e-3f);
    EXPECT_NEAR(right.wheelPosition().x, 0.9f, 1e-3f);
}

TEST_F(WheelStateTest, TheVisualSitsAtTheWheelTurnsWithTheSteeringAndRollsWithTheWheel) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    engine::SceneObject& tyre = scene.createObject("Tyre", van.chassis);
    van.wheels[0]->visual(&tyre);
    stepSeconds(1.0f);
    EXPECT_LT(glm::length(tyre.transform().position() - van.wheels[0]->wheelPosition()), 1e-4f);
    van.steer(30.0f);
    world.step();
    // Rolling turns the tyre about this axis and leaves its direction alone, so the axle shows the
    // steering by itself.
    const glm::vec3 axle = tyre.transform().right();
    // A turn of 30 degrees to the right takes the axle from (1, 0, 0) to (0.87, 0, -0.5), which is
    // why z is negated to get a positive angle.
    EXPECT_NEAR(glm::degrees(std::atan2(-axle.z, axle.x)), 30.0f, 0.5f) << "steered right";
    van.steer(0.0f);
    van.body->velocity({0.0f, 0.0f, 5.0f});
    for (WheelController* w : van.wheels) w->Restart();
    // Few steps on purpose: at 5 m/s a 0.35 m wheel rolls about 0.29 rad a step. A tyre that
    // starts upright has turned some 33 degrees after two steps, while after about eleven its top
    // would point backwards and the sign checked below would flip.
    world.step();
    world.step();
    // Rolling forward turns the top of the tyre forward.
    EXPECT_GT(tyre.transform().up().z, 0.0f);
    EXPECT_GT(van.wheels[0]->rpm(), 0.0f);
}

TEST_F(WheelStateTest, ABiggerRadiusWithRecomputeAndRestartLiftsTheVehicleAndAddsInertia) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(3.0f);
    const float before = van.position().y;
    const float inertia = van.wheels[0]->inertia();
    for (WheelController* w : van.wheels) {
        w->radius(0.45f);
        // The setter alone leaves the inertia as it was, which is why Recompute() follows.
        EXPECT_EQ(w->inertia(), inertia) << "until recomputed";
        w->Recompute();
        w->Restart();
    }
    // Inertia grows with the square of the radius: 0.2025 / 0.1225 = 1.65 times, from 1.225 to
    // about 2.02 kg*m^2.
    EXPECT_NEAR(van.wheels[0]->inertia(), inertia * (0.45f * 0.45f) / (0.35f * 0.35f), 1e-4f);
    // The vehicle may have fallen asleep in the 3 s before, and a sleeping body would not rise to
    // its new height.
    van.body->WakeUp();
    stepSeconds(3.0f);
    // Load and springs are unchanged, so the springs settle at the same length and the body rises
    // by just the difference in radius, 0.45 - 0.35.
    EXPECT_NEAR(van.position().y - before, 0.1f, 0.01f);
    // A softer, shorter spring takes effect at once, without a restart.
    for (WheelController* w : van.wheels) w->springMaxForce(20000.0f);
    van.body->WakeUp();
    stepSeconds(3.0f);
    // Each wheel carries 1200 * 9.81 / 4 = 2943 N. The spring reaches springMaxForce at full
    // compression, so it gives way by 2943 / 20000 of its 0.3 m, about 0.044, and settles near
    // 0.256 m.
    EXPECT_NEAR(van.wheels[0]->springCurrentLength(), 0.3f - 0.3f * 2943.0f / 20000.0f, 0.005f);
}

TEST_F(WheelStateTest, InputsThatAreNotFiniteOrNegativeBrakesAreRefused) {
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    WheelController& w = *van.wheels[0];
    w.motorTorque(std::numeric_limits<float>::quiet_NaN());
    w.brakeTorque(-10.0f);
    w.steerAngle(std::numeric_limits<float>::infinity());
    w.radius(0.0f);
    w.springMaxForce(-1.0f);
    // A refused value leaves the earlier one in place: zero for the torques and the steering, the
    // fixture's 0.35 for the radius.
    EXPECT_EQ(w.motorTorque(), 0.0f);
    EXPECT_EQ(w.brakeTorque(), 0.0f);
    EXPECT_EQ(w.steerAngle(), 0.0f);
    EXPECT_EQ(w.radius(), 0.35f);
    // One log line for each of the five refused calls. This also needs vehicle() to log nothing
    // while it builds, and it is the one check here that covers springMaxForce.
    EXPECT_EQ(world.trace("log").size(), 5u);
}

// The static load is 8000 * 9.81 / 4 = 19620 N a wheel. Three times that is 58860 N, far above the
// 6000 N set here.
TEST_F(WheelStateTest, ASpringTooWeakForTheLoadIsWarnedAbout) {
    VehicleSpec heavy;
    heavy.mass = 8000.0f;
    heavy.springMaxForce = 6000.0f;
    vehicle({0.0f, 1.0f, 0.0f}, heavy);
    world.step();
    // Searched for as part of a line, so whatever else the log puts around the message does not
    // matter.
    bool warned = false;
    for (const auto& line : world.trace("log"))
        warned = warned || line["text"].get<std::string>().find("springMaxForce 6000 N is below three times the "
                                                                "wheel's static load (19620 N)") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(WheelStateTest, AVehicleFromSceneDataAndACopyOfItBothDrive) {
    flatGround();
    std::string wheels;
    // Front left, front right, rear left, rear right, as in the fixture. The order matters: all
    // four wheels place the same tyre, and the last one decides where it ends up.
    for (const char* place : {"[-0.8, -0.1, 1.4]", "[0.8, -0.1, 1.4]", "[-0.8, -0.1, -1.4]", "[0.8, -0.1, -1.4]"})
        wheels += std::string(wheels.empty() ? "" : ",") + R"({"name": "Wheel", "transform": {"position": )" + place +
                  R"(}, "components": [{"type": "WheelController", "fields": {"springMaxForce": 40000, "damper": 4000,
                     "visual": "@Van/Tyre"}}]})";
    engine::Scene& loaded = world.sceneFromJson(R"({"objects": [{"name": "Van", "transform": {"position": [0, 1, 0]},
        "components": [{"type": "Rigidbody", "fields": {"mass": 1200, "automaticCenterOfMass": false, "centerOfMass": [0, -0.3, 0]}},
                       {"type": "BoxCollider", "fields": {"size": [1.8, 0.6, 4.2]}}],
        "children": [{"name": "Tyre"}, )" + wheels + "]}]}",
                                                "Yard");
    engine::SceneObject& van = *loaded.find("Van");
    // Set 10 m to the side, so that the two vans keep apart and a tyre's x tells which van's
    // wheels placed it.
    engine::SceneObject* copy = world.engine().resources().instantiate(van, loaded, glm::vec3(10.0f, 1.0f, 0.0f),
                                                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(copy, nullptr);
    stepSeconds(1.0f);
    // Starts at 1 because child 0 is the tyre, which has no WheelController. All four wheels are
    // driven here, unlike with Vehicle::drive().
    for (engine::SceneObject* v : {&van, copy})
        for (std::size_t i = 1; i < v->childCount(); ++i) v->child(i)->getComponent<WheelController>()->motorTorque(300.0f);
    stepSeconds(2.0f);
    for (engine::SceneObject* v : {&van, copy}) {
        EXPECT_GT(v->getComponent<engine::Rigidbody>()->velocity().z, 3.0f) << v->name();
        // The copy's wheels must have found the copy's body, not the one they were copied from.
        EXPECT_EQ(v->child(1)->getComponent<WheelController>()->attachedRigidbody(), v->getComponent<engine::Rigidbody>());
    }
    // Every wheel places the one visual; the last, rear right, wins. The copy's is its own.
    EXPECT_NEAR(copy->child(0)->transform().position().x, 10.8f, 0.05f);
    // Would be near 10.8 if the copy's wheels still moved the original's tyre.
    EXPECT_NEAR(van.child(0)->transform().position().x, 0.8f, 0.05f);
}

TEST_F(WheelStateTest, WheelsStandOnWhatTheirBodyCollidesWith) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    // The layer is set on the chassis, the object with the Rigidbody, since the wheels are to go
    // by what their body collides with.
    van.chassis->layer(8);
    for (engine::SceneObject* tile : scene.roots())
        if (tile->name() == "Tile") tile->layer(9);
    stepSeconds(1.0f);
    EXPECT_TRUE(van.wheels[0]->isGrounded());
    physics.ignoreLayerCollision(8, 9);
    // A body that fell asleep on the ground would stay there although the ground no longer holds
    // it.
    van.body->WakeUp();
    stepSeconds(1.0f);
    EXPECT_FALSE(van.wheels[0]->isGrounded());
    // A free fall of 1 s covers about 4.9 m, far more than the ride height, so the body ends well
    // below the surface.
    EXPECT_LT(van.position().y, 0.0f) << "wheels and body fall through the ground they ignore";
}

TEST_F(WheelStateTest, AWheelWhoseBodyWasRemovedCarriesTheBodyThatTookItsPlace) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    const float rideHeight = van.position().y;
    // From here on van.body points at a destroyed component. The rest of the test must go through
    // replacement and van.chassis, and may not call van.forwardSpeed(), which reads the body.
    world.engine().destroyImmediate(*van.body);
    engine::Rigidbody& replacement = van.chassis->addComponent<engine::Rigidbody>();
    // Mass and centre of mass repeat the VehicleSpec defaults; otherwise the springs would settle
    // elsewhere and the ride height could not be compared.
    replacement.mass(1200.0f);
    replacement.centerOfMass({0.0f, -0.3f, 0.0f});
    stepSeconds(2.0f);
    for (const WheelController* w : van.wheels) {
        EXPECT_EQ(w->attachedRigidbody(), &replacement);
        EXPECT_TRUE(w->isGrounded());
    }
    // Lying on its 0.6 m high box, the chassis would rest at y = 0.3 instead.
    EXPECT_NEAR(van.position().y, rideHeight, 0.01f) << "the wheels hold the new body up, not its box";
    for (WheelController* w : {van.wheels[2], van.wheels[3]}) w->motorTorque(300.0f);
    stepSeconds(1.0f);
    EXPECT_GT(glm::dot(replacement.velocity(), van.chassis->transform().forward()), 1.0f) << "and drive it";
}

// The scene objects as JSON, without the enclosing list, and the whole error text the loader must
// give for them.
struct BadWheel {
    const char* objects;
    const char* error;
};

class WheelSceneFaultTest : public VehicleTest, public ::testing::WithParamInterface<BadWheel> {};

TEST_P(WheelSceneFaultTest, StopsTheLoadNamingFileObjectAndField) {
    // The fault comes back in build.error and is compared in full, so a change to the loader's
    // wording has to be made in the cases below too. The last argument is the file name that the
    // message starts with.
    const auto build = world.engine().loader().buildScene(
        nlohmann::json::parse(std::string("{\"objects\": [") + GetParam().objects + "]}"), "Bad", "bad.json");
    EXPECT_EQ(build.error, GetParam().error);
}

// Each case holds a single fault. The second and third give the cart a Rigidbody so that the load
// gets past the missing-body check to the field under test.
INSTANTIATE_TEST_SUITE_P(
    Faults, WheelSceneFaultTest,
    ::testing::Values(
        BadWheel{R"({"name": "Cart", "children": [{"name": "Wheel", "components": [{"type": "WheelController"}]}]})",
                 "bad.json: Cart/Wheel: WheelController: needs a Rigidbody on its object or above it"},
        BadWheel{R"({"name": "Cart", "components": [{"type": "Rigidbody"}],
                   "children": [{"name": "Wheel", "components": [{"type": "WheelController", "fields": {"radius": 0}}]}]})",
                 "bad.json: Cart/Wheel: WheelController: radius: 0 must be above 0"},
        BadWheel{R"({"name": "Cart", "components": [{"type": "Rigidbody"}],
                   "children": [{"name": "Wheel", "components": [{"type": "WheelController", "fields": {"visual": "@Cart/Nope"}}]}]})",
                 "bad.json: Cart/Wheel: WheelController.visual: '@Cart/Nope' names no object"}));

} // namespace
