// The vehicle controller on real raycast wheels: input to torques and steering, the stop and
// garage flags, the engine-speed figure and the anti-roll force.
#include "VehicleScene.h"

#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "game/vehicle/CarController.h"
#include "packages/touchinput/TouchInputSystem.h"
#include "packages/wheels/WheelController.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

using namespace game;
using packages::touchinput::Axis;

namespace {

// Drives a loaded vehicle through held input axes and keys and reads the results back from its
// wheel controllers and body. A test calls load() first, since it sets `van`, which wheel() and
// stepAt() use without a check; hold() then sets the controls and runs the world until they
// settle. Frames and physics steps are both 0.02 s, so one world.step() is one controller update,
// and expected values can be worked out step by step. A test that needs several fresh worlds calls
// restart() and then load() again.
class CarControllerTest : public ::testing::Test {
protected:
    // One fixed step a frame, with the game's components.
    static engine::TestWorld::Options stepPerFrame() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.frameTime = 0.02f;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        return o;
    }
    // The input system has to be added again after a restart, before anything calls input(). `van`
    // still holds the old pointer until load() replaces it.
    void restart() {
        world.restart();
        world.engine().add<packages::touchinput::TouchInputSystem>();
    }
    packages::touchinput::TouchInputSystem& input() {
        // Looked up on each call, so it finds the system that restart() added; the inputSystem_
        // member refers to the one made with the fixture.
        return *world.engine().get<packages::touchinput::TouchInputSystem>();
    }
    void load(const std::string& extraFields = "", float x = 0.0f, float y = 0.8f) {
        world.sceneFromJson(game::testing::vehicleScene(extraFields, x, y));
        van = world.engine().findFirst<CarController>();
        // A failed ASSERT in a helper returns from the helper, not from the test, so the test body
        // would still go on.
        ASSERT_NE(van, nullptr);
    }
    wheels::WheelController& wheel(std::size_t i) const { return *van->wheels[i].wc; }
    // Holds the axes and lets them settle (they travel at 3 a second).
    void hold(float horizontal, float vertical, bool brake = false) {
        input().direct().holdAxis(Axis::Horizontal, horizontal);
        input().direct().holdAxis(Axis::Vertical, vertical);
        // Passing false releases the key, so each hold() sets the whole control state and nothing
        // carries over from the call before.
        input().direct().holdKey(32, brake);
        // 25 steps are 0.5 s, and at 3 a second an axis needs a third of a second to go from rest
        // to full.
        world.step(25);
    }
    // One fixed step that starts with the body moving at forwardSpeed along the van's axis.
    void stepAt(float forwardSpeed) {
        // Set just before the step, so the controller sees this speed before friction or the motor
        // can change it. A negative value rolls the van backwards.
        van->rb->velocity(van->transform().forward() * forwardSpeed);
        world.step();
    }

    engine::TestWorld world{stepPerFrame()};
    packages::touchinput::TouchInputSystem& inputSystem_ = world.engine().add<packages::touchinput::TouchInputSystem>();
    CarController* van = nullptr;
};

TEST_F(CarControllerTest, SteeringNarrowsWithSpeedEitherWay) {
    struct Case {
        float input, speed, angle;
    };
    load();
    // The full angle falls evenly from 35 degrees at rest to 20 at speed 20 and stays there, using
    // the speed without its sign: at 10 it is 35 - 0.75 * 10 = 27.5, and half input gives 13.75.
    for (const Case c : {Case{-1, 0, -35}, Case{-1, 10, -27.5f}, Case{-1, 20, -20}, Case{-1, 30, -20},
                         Case{-1, -10, -27.5f}, Case{1, 0, 35}, Case{0.5f, 10, 13.75f}}) {
        SCOPED_TRACE(::testing::Message() << "input " << c.input << " at " << c.speed);
        hold(c.input, 0);
        stepAt(c.speed);
        EXPECT_NEAR(wheel(0).steerAngle(), c.angle, 0.05f);
        EXPECT_NEAR(wheel(1).steerAngle(), c.angle, 0.05f);
        EXPECT_FLOAT_EQ(wheel(2).steerAngle(), 0.0f) << "a wheel that does not steer keeps straight";
    }
}

TEST_F(CarControllerTest, ThrottleWhileRollingBackBrakesAboveATenth) {
    struct Case {
        float throttle;
        float brake;
    };
    load();
    // A throttle of exactly 0.1 does not brake yet, and a negative throttle asks for the direction
    // the van already rolls in, so it drives without brakes.
    for (const Case c : {Case{0.5f, 2000}, Case{0.1f, 0}, Case{-0.5f, 0}}) {
        SCOPED_TRACE(c.throttle);
        hold(0, c.throttle);
        stepAt(-3);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), c.brake) << i;
        EXPECT_NEAR(wheel(2).motorTorque(), 800 * c.throttle, 0.01f) << "the motor drives as well";
        EXPECT_FLOAT_EQ(wheel(0).motorTorque(), 0.0f) << "an undriven wheel gets no motor torque";
    }
}

TEST_F(CarControllerTest, TheBrakeKeyBrakesEveryWheelWhateverTheThrottle) {
    load();
    hold(0, 1, true);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 2000) << i;
    // The throttle stays the same and the key alone is released, so the brakes must drop to 0 and
    // not keep their last value.
    hold(0, 1, false);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 0) << i;
}

TEST_F(CarControllerTest, AGarageVehicleNeverReadsInputAndStaysOnItsBrakes) {
    // Input is held at full in both axes below, so the zero axes and torques come from the flag
    // and not from idle controls.
    load(R"("garageMode": true)");
    hold(1, 1);
    EXPECT_FLOAT_EQ(van->xAxis, 0.0f);
    EXPECT_FLOAT_EQ(van->yAxis, 0.0f);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 2000) << i;
        EXPECT_FLOAT_EQ(wheel(i).motorTorque(), 0) << i;
        EXPECT_FLOAT_EQ(wheel(i).steerAngle(), 0) << i;
    }
    EXPECT_LT(glm::length(van->rb->velocity()), 0.05f);
}

TEST_F(CarControllerTest, StopFlagsClampEveryWheelAndFreezeTheFigure) {
    for (const char* flag : {R"("onpause": true)", R"("onfinish": true)"}) {
        SCOPED_TRACE(flag);
        restart();
        load(flag);
        // A marker value: if the figure were still updated under the flag, the steps in hold()
        // would overwrite it.
        van->carRpm = 1234.0f;
        hold(1, 1);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque(), 200000) << i;
        EXPECT_FLOAT_EQ(van->carRpm, 1234.0f);
        EXPECT_FLOAT_EQ(wheel(2).motorTorque(), 0);
    }
}

TEST_F(CarControllerTest, InTheAirTheFigureDecaysAndFollowsTheSpeed) {
    load("", 1000.0f, 50.0f); // far from the ground: falling
    world.step(10);
    for (int n = 0; n < 5; ++n) {
        // Both values are read before the step because the controller works from the state at its
        // start, before physics speeds up the fall.
        const float before = van->carRpm;
        const float speed = glm::length(van->rb->velocity());
        world.step();
        EXPECT_FALSE(wheel(0).isGrounded());
        // The wheel figure is the previous carRpm less 1.5 * 0.02, or 3 percent, and a quarter of
        // it goes into the new carRpm. From 1000 at speed 10, wheelRpm becomes 970 and carRpm 10 *
        // 100 + 242.5 = 1242.5.
        EXPECT_NEAR(van->wheelRpm, before * (1.0f - 1.5f * 0.02f), 1e-3f * std::max(1.0f, before));
        EXPECT_NEAR(van->carRpm, speed * 100.0f + 0.25f * van->wheelRpm, 1e-3f * van->carRpm);
    }
}

TEST_F(CarControllerTest, OnTheGroundTheFigureAveragesTheWheels) {
    load();
    hold(0, 1);
    world.step(50);
    float sum = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) sum += wheel(i).rpm();
    // The wheels were read before this step's physics moved them; a near match is enough.
    EXPECT_NEAR(van->wheelRpm, sum / 4.0f, 0.05f * std::fabs(sum / 4.0f) + 1.0f);
    EXPECT_GT(van->carRpm, 0.0f);
}

TEST_F(CarControllerTest, TheAntiRollForceReducesBodyRollInATurn) {
    // The worst roll (degrees) over a hard right turn at speed.
    auto rollWith = [this](float stiffness) {
        // Each run gets a fresh world, so both stiffness values meet the same turn from the same
        // start.
        restart();
        load();
        van->antiRollBarForce = stiffness;
        hold(0, 1);
        world.step(100);
        // The throttle is still held from hold(), so the van goes on driving through the turn.
        input().direct().holdAxis(Axis::Horizontal, 1);
        float worst = 0.0f;
        for (int i = 0; i < 75; ++i) {
            world.step();
            // The height of the right vector is the sine of the roll, so 0.5 means 30 degrees. The
            // clamp stops rounding just past 1 from making asin return NaN, which std::max would
            // then silently pass over.
            const float rightUp = std::clamp(van->transform().right().y, -1.0f, 1.0f);
            worst = std::max(worst, std::fabs(glm::degrees(std::asin(rightUp))));
        }
        return worst;
    };
    const float loose = rollWith(0.0f);
    const float stiff = rollWith(30000.0f);
    // Without a real roll in the loose run, the comparison below would say nothing about the
    // force.
    EXPECT_GT(loose, 0.5f) << "the test turn must roll the body";
    EXPECT_LT(stiff, loose * 0.8f) << "loose " << loose << " deg, stiff " << stiff << " deg";
}

TEST_F(CarControllerTest, TorquesFromTheControlsThatNoWheelCouldTakeAreRefusedOnce) {
    load();
    for (int i = 0; i < 3; ++i) {
        van->OnMotorValueChanged(std::numeric_limits<float>::quiet_NaN());
        van->OnBrakeValueChanged(-1.0f);
        // Infinity is refused as well but adds no line of its own: the brake has already logged
        // its -1, which leaves two "refused" lines in all, one for each kind of torque.
        van->OnBrakeValueChanged(std::numeric_limits<float>::infinity());
    }
    EXPECT_FLOAT_EQ(van->maxMotorTorque, 800.0f);
    EXPECT_FLOAT_EQ(van->maxBrakeTorque, 2000.0f);
    // Throttle and brake together bring both kept values to a driven wheel, 800 and 2000.
    hold(0, 1, true);
    EXPECT_FLOAT_EQ(wheel(2).motorTorque(), 800.0f);
    EXPECT_FLOAT_EQ(wheel(2).brakeTorque(), 2000.0f);
    EXPECT_EQ(world.logLinesContaining("CarController on Van: refused a motor torque of nan; keeping 800"), 1u);
    EXPECT_EQ(world.logLinesContaining("CarController on Van: refused a brake torque of -1; keeping 2000"), 1u);
    EXPECT_EQ(world.logLinesContaining("refused"), 2u) << "no wheel was handed them";
}

} // namespace
