// A box-bodied vehicle on four raycast wheels: it drives, brakes, turns, parks and rests.
#include "VehicleFixture.h"

#include <glm/gtc/constants.hpp>

using namespace wheels;
using wheels::testing::Vehicle;
using wheels::testing::VehicleSpec;
using wheels::testing::VehicleTest;

namespace {

using DrivingTest = VehicleTest;

TEST_F(DrivingTest, MotorTorqueAcceleratesTheVehicleStraightToAPlausibleSpeed) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    van.drive(500.0f);
    stepSeconds(5.0f);
    // 2 x 500 N*m on 0.35 m wheels push 1200 kg at about 2.4 m/s^2.
    EXPECT_GT(van.forwardSpeed(), 9.0f);
    EXPECT_LT(van.forwardSpeed(), 13.0f);
    EXPECT_LT(std::fabs(van.position().x), 0.2f) << "it keeps straight";
    EXPECT_TRUE(van.upright());
    for (const WheelController* w : van.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->rpm(), van.forwardSpeed() / (glm::two_pi<float>() * 0.35f) * 60.0f, 0.05f * w->rpm());
    }
}

TEST_F(DrivingTest, BrakingBringsTheVehicleToAStandstillAndHoldsIt) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    van.body->velocity(van.chassis->transform().forward() * 15.0f);
    for (WheelController* w : van.wheels) w->Restart();
    stepSeconds(0.2f);
    const float start = van.position().z;
    van.brake(2500.0f); // more than the tyres can take: the wheels lock and skid
    stepSeconds(4.0f);
    const float distance = van.position().z - start;
    // Skidding at 0.8 g from 15 m/s takes about 14 m.
    EXPECT_GT(distance, 11.0f);
    EXPECT_LT(distance, 20.0f);
    EXPECT_LT(std::fabs(van.forwardSpeed()), 0.01f);
    EXPECT_EQ(van.wheels[0]->rpm(), 0.0f);
}

// Braking is the same whatever the substep: the brake is a torque, not an impulse per substep.
TEST_F(DrivingTest, StoppingDistanceDoesNotDependOnTheSubstep) {
    flatGround();
    // Two runs side by side, the first long stopped before the second begins.
    const auto stoppingDistance = [&](float substep, float lane) {
        physics.substepSeconds(substep);
        const Vehicle van = vehicle({lane, 1.0f, 0.0f});
        stepSeconds(1.0f);
        van.body->velocity(van.chassis->transform().forward() * 15.0f);
        stepSeconds(0.2f);
        const float start = van.position().z;
        van.brake(600.0f); // within the tyres' grip
        stepSeconds(5.0f);
        return van.position().z - start;
    };
    const float coarse = stoppingDistance(0.005f, 0.0f);
    const float fine = stoppingDistance(0.0025f, 50.0f);
    // 4 x 600 N*m / 0.35 m on 1200 kg: about 5.7 m/s^2, so some 20 m from 15 m/s.
    EXPECT_NEAR(coarse, 20.0f, 3.0f);
    EXPECT_NEAR(fine, coarse, 0.03f * coarse);
}

TEST_F(DrivingTest, FullLockTurnsAClosedCircleToTheRight) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    van.steer(35.0f);
    const glm::vec3 start = van.position();
    float turned = 0.0f;
    float widest = 0.0f;
    float furthestRight = 0.0f;
    glm::vec3 heading = van.chassis->transform().forward();
    for (int i = 0; i < 2000 && turned < glm::two_pi<float>(); ++i) {
        // Hold about 4 m/s.
        van.drive(van.forwardSpeed() < 4.0f ? 300.0f : 0.0f);
        world.step();
        const glm::vec3 now = van.chassis->transform().forward();
        turned += std::asin(std::clamp(glm::cross(heading, now).y, -1.0f, 1.0f));
        heading = now;
        widest = std::max(widest, glm::length(van.position() - start));
        furthestRight = std::max(furthestRight, van.position().x - start.x);
    }
    EXPECT_GE(turned, glm::two_pi<float>()) << "it turned a whole circle";
    // Wheelbase 2.8 m at 35 degrees: a radius of about 5 m at the rear axle.
    EXPECT_GT(widest, 8.0f);
    EXPECT_LT(widest, 15.0f);
    EXPECT_GT(furthestRight, 0.8f * widest) << "a positive angle turns right";
    EXPECT_LT(glm::length(van.position() - start), 2.0f) << "and back where it began";
}

struct SlopeCase {
    float brake;
    bool staysPut;
};

class ParkingTest : public VehicleTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(ParkingTest, BrakedVehicleStaysParkedOnASlopeAndFallsAsleep) {
    const glm::quat tilt = slope(12.0f);
    const Vehicle van = vehicle(tilt * glm::vec3(0.0f, 0.8f, 0.0f), {}, tilt);
    van.brake(GetParam().brake);
    stepSeconds(1.0f);
    const glm::vec3 parked = van.position();
    stepSeconds(10.0f);
    const float moved = glm::length(van.position() - parked);
    if (GetParam().staysPut) {
        EXPECT_LT(moved, 0.005f) << "no creep down the slope";
        EXPECT_TRUE(van.body->IsSleeping());
    } else {
        EXPECT_GT(moved, 5.0f) << "without the brake it rolls away";
    }
}

INSTANTIATE_TEST_SUITE_P(Brakes, ParkingTest, ::testing::Values(SlopeCase{1500.0f, true}, SlopeCase{0.0f, false}));

TEST_F(DrivingTest, VehicleLeftAloneComesToRestOnItsSprings) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.2f, 0.0f});
    EXPECT_TRUE(world.stepUntil([&] { return van.body->IsSleeping(); }, 6.0f));
    // 1200 kg on four springs of 40 kN at 0.3 m: about 2.2 cm of compression each.
    for (const WheelController* w : van.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->springCurrentLength(), 0.3f - 0.3f * 2943.0f / 40000.0f, 0.005f);
        EXPECT_FALSE(w->isFullyCompressed());
        EXPECT_FALSE(w->isFullyExtended());
    }
    EXPECT_NEAR(van.position().y, 0.1f + 0.3f - 0.022f + 0.35f, 0.01f);
}

TEST_F(DrivingTest, InputWakesASleepingVehicle) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 0.75f, 0.0f});
    ASSERT_TRUE(world.stepUntil([&] { return van.body->IsSleeping(); }, 6.0f));
    van.drive(400.0f);
    stepSeconds(1.0f);
    EXPECT_GT(van.forwardSpeed(), 0.5f);
}

TEST_F(DrivingTest, HeavyVehicleDroppedFromARampStaysOnTheGround) {
    flatGround();
    VehicleSpec truck;
    truck.mass = 10000.0f;
    truck.size = {2.5f, 1.0f, 7.0f};
    truck.track = 2.0f;
    truck.wheelbase = 5.0f;
    truck.wheelTop = -0.3f;
    truck.radius = 0.5f;
    truck.springMaxForce = 80000.0f; // three times the static load of a wheel (24.5 kN)
    truck.damper = 20000.0f;
    const Vehicle lorry = vehicle({0.0f, 5.0f, 0.0f}, truck);
    float lowest = 10.0f;
    for (int i = 0; i < 250; ++i) {
        world.step();
        lowest = std::min(lowest, lorry.position().y);
    }
    EXPECT_GT(lowest, 0.5f) << "the body never went into the ground";
    EXPECT_TRUE(lorry.upright());
    for (const WheelController* w : lorry.wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(lorry.position().y, 0.3f + 0.3f * (1.0f - 24525.0f / 80000.0f) + 0.5f, 0.03f);
}

// Driven badly, a top-heavy vehicle rolls over; a low one only slides.
struct RolloverCase {
    float centreOfMassHeight;
    bool rollsOver;
};

class RolloverTest : public VehicleTest, public ::testing::WithParamInterface<RolloverCase> {};

TEST_P(RolloverTest, SharpTurnAtSpeed) {
    flatGround();
    VehicleSpec spec;
    spec.size = {1.4f, 2.0f, 4.0f};
    spec.track = 1.3f;
    spec.wheelTop = -0.8f;
    spec.centreOfMassHeight = GetParam().centreOfMassHeight;
    const Vehicle van = vehicle({0.0f, 1.7f, 0.0f}, spec);
    stepSeconds(1.0f);
    van.body->velocity(van.chassis->transform().forward() * 20.0f);
    van.steer(30.0f);
    stepSeconds(3.0f);
    EXPECT_EQ(!van.upright(), GetParam().rollsOver);
}

INSTANTIATE_TEST_SUITE_P(CentresOfMass, RolloverTest,
                         ::testing::Values(RolloverCase{0.6f, true}, RolloverCase{-1.2f, false}));

TEST_F(DrivingTest, TooMuchPowerInATurnSpinsTheDrivenWheelsAndTheRearStepsOut) {
    flatGround();
    // The same turn twice, side by side: coasting, then with far more torque than the rear
    // tyres can put down.
    const auto rearSlipAngle = [&](float rearTorque, float lane) {
        const Vehicle van = vehicle({lane, 1.0f, 0.0f});
        stepSeconds(1.0f);
        van.body->velocity(van.chassis->transform().forward() * 10.0f);
        van.steer(12.0f);
        stepSeconds(0.5f);
        van.drive(rearTorque);
        float widest = 0.0f;
        for (int i = 0; i < 50; ++i) {
            world.step();
            widest = std::max(widest, std::fabs(van.wheels[2]->sideSlip()));
        }
        if (rearTorque > 0.0f) {
            EXPECT_GT(van.wheels[2]->forwardSlip(), 1.0f) << "the rear wheels spin";
        }
        EXPECT_TRUE(van.upright());
        return widest;
    };
    const float coasting = rearSlipAngle(0.0f, 0.0f);
    const float underPower = rearSlipAngle(1500.0f, 100.0f);
    EXPECT_GT(underPower, 2.0f * coasting);
    EXPECT_LT(underPower, 30.0f) << "a drift, not a spin";
}

// Two runs of the same drive end in the same place, bit for bit.
TEST(DrivingRepeatTest, TheSameDriveEndsInTheSamePlaceEveryRun) {
    struct Run : VehicleTest {
        void TestBody() override {}
        glm::vec3 drive() {
            flatGround();
            const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
            van.drive(600.0f);
            stepSeconds(2.0f);
            van.steer(25.0f);
            stepSeconds(2.0f);
            van.brake(900.0f);
            stepSeconds(2.0f);
            return van.position();
        }
    };
    const glm::vec3 first = Run().drive();
    const glm::vec3 second = Run().drive();
    EXPECT_EQ(first, second);
    EXPECT_GT(glm::length(first), 10.0f);
}

} // namespace

namespace {

// Hard braking at speed lifts load off the rear wheels: a brake stronger than what their tyres
// give locks them, and a locked wheel stays locked, never spun backwards by its brake.
TEST_F(DrivingTest, AWheelLockedByItsBrakeNeverTurnsBackwards) {
    flatGround();
    const Vehicle van = vehicle({0.0f, 1.0f, 0.0f});
    stepSeconds(1.0f);
    van.body->velocity({0.0f, 0.0f, 20.0f});
    stepSeconds(1.0f);
    van.brake(20000.0f);
    float slowest = 0.0f;
    for (int step = 0; step < 500 && van.forwardSpeed() > 0.5f; ++step) {
        world.step();
        for (const WheelController* w : van.wheels) slowest = std::min(slowest, w->rpm());
    }
    EXPECT_GT(slowest, -10.0f) << "rpm";
    EXPECT_LT(van.forwardSpeed(), 0.5f);
}

} // namespace
