// What holds a vehicle back at speed: the motor's power limit, and the air's drag growing
// with the square of the speed.
#include "VehicleFixture.h"

#include "packages/wheels/AirDrag.h"

using namespace wheels;
using wheels::testing::Vehicle;
using wheels::testing::VehicleTest;

namespace {

using PowerAndDragTest = VehicleTest;

// 2 x 3000 N*m on 0.35 m wheels would push 1200 kg at 14 m/s^2; 2 x 10 kW give it no more
// kinetic energy than 20 kW for the time driven.
TEST_F(PowerAndDragTest, AboveItsTorqueTheMotorGivesNoMoreThanItsPower) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    for (WheelController* w : {van.wheels[2], van.wheels[3]}) w->maxMotorPower(10000.0f);
    van.drive(3000.0f);
    stepSeconds(8.0f);
    const float energy = 0.5f * 1200.0f * van.forwardSpeed() * van.forwardSpeed();
    EXPECT_LT(energy, 20000.0f * 8.0f);
    EXPECT_GT(energy, 0.6f * 20000.0f * 8.0f) << "it still gives most of its power";
}

TEST_F(PowerAndDragTest, APowerBelowZeroOrNotANumberIsRefused) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    van.wheels[0]->maxMotorPower(5000.0f);
    for (float bad : {-1.0f, std::nanf("")}) van.wheels[0]->maxMotorPower(bad);
    EXPECT_EQ(van.wheels[0]->maxMotorPower(), 5000.0f);
}

TEST_F(PowerAndDragTest, AirDragGrowsWithTheSquareOfSpeedAgainstTheMotion) {
    engine::SceneObject& o = scene.createObject("Body");
    AirDrag& drag = o.addComponent<AirDrag>();
    drag.dragArea = 2.0f;
    struct Case {
        glm::vec3 velocity;
        glm::vec3 force;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{0, 0, 10}, {0, 0, -120}}, Case{{0, 0, 20}, {0, 0, -480}},
                          Case{{-30, 0, 0}, {1080, 0, 0}}}) {
        const glm::vec3 f = drag.forceAt(c.velocity);
        EXPECT_NEAR(glm::length(f - c.force), 0.0f, 1e-2f) << c.velocity.x << " " << c.velocity.z;
    }
}

TEST_F(PowerAndDragTest, ACoastingVehicleSlowsByItsDragAndSleepsOnceStill) {
    flatGround();
    const Vehicle draggy = vehicle({-5.0f, 1.0f, 0.0f});
    const Vehicle plain = vehicle({5.0f, 1.0f, 0.0f});
    draggy.chassis->addComponent<AirDrag>().dragArea = 1.0f;
    stepSeconds(1.0f);
    for (const Vehicle* v : {&draggy, &plain}) v->body->velocity({0.0f, 0.0f, 30.0f});
    stepSeconds(1.0f);
    // About 540 N of drag at 30 m/s on 1200 kg, beyond what the other loses.
    EXPECT_NEAR(plain.forwardSpeed() - draggy.forwardSpeed(), 0.43f, 0.05f);
    draggy.brake(2000.0f);
    EXPECT_TRUE(world.stepUntil([&] { return draggy.body->IsSleeping(); }, 15.0f)) << "no force at rest wakes it";
}

TEST_F(PowerAndDragTest, ADragAreaBelowZeroStopsTheLoad) {
    for (const char* fields : {R"({"dragArea": -1})", R"({"airDensity": -0.1})"})
        EXPECT_NE(world.loadErrorOfComponent("AirDrag", fields).find("0 or more"), std::string::npos) << fields;
}

} // namespace
