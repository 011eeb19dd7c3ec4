// The accelerometer's keyboard tilt, the device's readings through the window, held readings
// and the scenario verb.
#include "engine/input/Accelerometer.h"
#include "engine/input/AccelerometerSteps.h"
#include "engine/platform/WindowSystem.h"
#include "engine/testing/ScenarioRunner.h"
#include "engine/testing/TestWorld.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Feeds key presses, sensor events, held readings and scenario steps into one Accelerometer and
// reads the outcome through the static Accelerometer::current(). Three sources compete for that
// value: a held reading beats the device's, and the device's beats the tilt keys. Key tests step
// the world so that the tilt can turn, while holds and sensor events are read back without a step.
// The second fixture opens an offscreen window first, because its readings travel as SDL events
// through the WindowSystem.
class AccelerometerTest : public ::testing::Test {
protected:
    TestWorld world;
    // Must stay below world: members are initialised in order of declaration, and this one needs
    // the engine.
    Accelerometer& accelerometer = world.engine().add<Accelerometer>();
};

TEST(AccelerometerAbsentTest, ReadsTheUprightPhoneWithoutAnEngineOrASystem) {
    // No engine exists at this point; the second check has an engine but no Accelerometer added to
    // it.
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright);
    TestWorld bare;
    bare.step();
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright);
}

TEST_F(AccelerometerTest, TiltKeysTurnThePhoneAtItsRateUpToTheLimitAndBackWhenLetGo) {
    accelerometer.keyChanged(KeyCode::E, true);
    world.stepSeconds(0.25f); // 90 degrees a second
    EXPECT_NEAR(accelerometer.tiltDegrees(), 22.5f, 0.01f);
    // Unlimited, the tilt would reach 22.5 + 90 = 112.5 degrees; it stops at 45.
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(accelerometer.tiltDegrees(), Accelerometer::kMaximumTiltDegrees);
    const glm::vec3 tilted = Accelerometer::current();
    EXPECT_NEAR(tilted.x, std::sin(glm::radians(45.0f)), 1e-5f); // turned clockwise: x grows
    EXPECT_NEAR(tilted.y, -std::cos(glm::radians(45.0f)), 1e-5f);
    accelerometer.keyChanged(KeyCode::E, false);
    accelerometer.keyChanged(KeyCode::Q, true);
    // From +45 to -45 is 90 degrees, which takes the whole second.
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(accelerometer.tiltDegrees(), -Accelerometer::kMaximumTiltDegrees);
    world.engine().setApplicationPaused(true); // the background lets go of the keys
    // Q was not released, so only the pause can end the tilt; the 45 degrees back take this half
    // second.
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(accelerometer.tiltDegrees(), 0.0f);
}

TEST_F(AccelerometerTest, AHeldReadingWinsUntilReleasedAndNonFiniteOnesAreRefused) {
    EXPECT_TRUE(accelerometer.hold({0.5f, -0.8f, 0.1f}));
    EXPECT_EQ(Accelerometer::current(), glm::vec3(0.5f, -0.8f, 0.1f));
    // One component that is not finite refuses the whole reading, and the earlier hold stays in
    // force.
    EXPECT_FALSE(accelerometer.hold({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}));
    EXPECT_EQ(Accelerometer::current(), glm::vec3(0.5f, -0.8f, 0.1f));
    accelerometer.release();
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright);
}

// The device's sensor as SDL reports it (m/s², +1 g away from the earth) through a real window.
class DeviceAccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs with accelerometer still null.
        ASSERT_EQ(world.openOffscreenWindow({64, 64}), "");
        accelerometer = &world.engine().add<Accelerometer>();
    }

    void sensorReads(glm::vec3 metresPerSecondSquared) {
        SDL_Event event{};
        event.type = SDL_SENSORUPDATE;
        event.sensor.data[0] = metresPerSecondSquared.x;
        event.sensor.data[1] = metresPerSecondSquared.y;
        event.sensor.data[2] = metresPerSecondSquared.z;
        // Handed over directly, not through SDL's event queue, so the reading counts at once.
        world.engine().get<WindowSystem>()->handle(event);
    }

    TestWorld world;
    Accelerometer* accelerometer = nullptr;
};

TEST_F(DeviceAccelerometerTest, SensorReadingsArriveInGInTheEnginesAxes) {
    constexpr float g = SDL_STANDARD_GRAVITY;
    const float s30 = std::sin(glm::radians(30.0f));
    const float c30 = std::cos(glm::radians(30.0f));
    struct Case {
        const char* pose;
        glm::vec3 sensor;
        glm::vec3 expected;
    };
    // The expected value is the sensor's divided by g and negated: (-0.5 g, 0.866 g, 0) becomes
    // (0.5, -0.866, 0).
    for (const Case& c : {Case{"upright", {0, g, 0}, Accelerometer::kUpright},
                          Case{"lying face up", {0, 0, g}, {0, 0, -1}},
                          Case{"turned 30 degrees clockwise", {-g * s30, g * c30, 0}, {s30, -c30, 0}},
                          Case{"upside down", {0, -g, 0}, {0, 1, 0}}}) {
        SCOPED_TRACE(c.pose);
        sensorReads(c.sensor);
        const glm::vec3 read = Accelerometer::current();
        EXPECT_NEAR(read.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(read.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(read.z, c.expected.z, 1e-5f);
    }
}

TEST_F(DeviceAccelerometerTest, TheDeviceWinsOverTheTiltKeysAHeldReadingOverTheDevice) {
    // E stays down and the tilt is at its limit, so an upright result can only come from the
    // device.
    accelerometer->keyChanged(KeyCode::E, true);
    world.stepSeconds(1.0f);
    sensorReads({0, SDL_STANDARD_GRAVITY, 0});
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright) << "the device, not the tilted keys";
    sensorReads({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright) << "a reading that is not finite is dropped";
    EXPECT_EQ(world.logLinesContaining("accelerometer reading refused (device)"), 1u);
    ASSERT_TRUE(accelerometer->hold({1, 0, 0}));
    // Hidden by the hold but still remembered: the release below shows this reading, not the
    // earlier upright one.
    sensorReads({0, 0, SDL_STANDARD_GRAVITY});
    EXPECT_EQ(Accelerometer::current(), glm::vec3(1, 0, 0));
    accelerometer->release();
    EXPECT_EQ(Accelerometer::current(), glm::vec3(0, 0, -1)) << "the device's last reading";
}

TEST_F(AccelerometerTest, ScenarioVerbHoldsAndLetsGoAndRefusesMalformedReadings) {
    ScenarioRunner hold(world.engine());
    addAccelerometerSteps(hold);
    ASSERT_TRUE(hold.load(nlohmann::json::parse(R"({"steps": [{"accelerometer": [1, 0, 0]}, {"wait": 0.1}]})")));
    hold.advance();
    EXPECT_EQ(Accelerometer::current(), glm::vec3(1, 0, 0));
    // The hold belongs to the engine's accelerometer, not to the runner that set it, so a second
    // runner can end it.
    ScenarioRunner release(world.engine());
    addAccelerometerSteps(release);
    ASSERT_TRUE(release.load(nlohmann::json::parse(R"({"steps": [{"accelerometer": null}]})")));
    release.advance();
    EXPECT_EQ(Accelerometer::current(), Accelerometer::kUpright);
    // Too few numbers, no array at all, and an element that is no number: load() refuses each
    // before a step runs.
    for (const char* bad : {R"([1, 0])", R"("tilted")", R"([1, 0, "x"])"}) {
        ScenarioRunner malformed(world.engine());
        addAccelerometerSteps(malformed);
        EXPECT_FALSE(malformed.load(nlohmann::json::parse(std::string(R"({"steps": [{"accelerometer": )") + bad + "}]}"))) << bad;
        EXPECT_NE(malformed.describeFailure().find("takes [x, y, z]"), std::string::npos) << malformed.describeFailure();
    }
}

} // namespace
} // namespace engine
