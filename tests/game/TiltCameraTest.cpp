// The tilt camera: target roll from the accelerometer, the shorter arc, the stored switch.
#include "GameWorld.h"

#include "engine/input/Accelerometer.h"
#include "game/cameras/gyroCamera.h"

using namespace game;

namespace {

// Checks how a tilt camera turns accelerometer readings into a roll and eases towards it. The
// first test calls the static angle functions directly. The fixture tests put a camera in an empty
// scene, step the world and read its angles, so a stored switch or a held reading has to be in
// place before the step that should use it.
TEST(TiltCameraMathsTest, TargetRollAndShortestArc) {
    struct Roll {
        glm::vec3 reading;
        float roll;
    };
    for (const Roll c : {Roll{{0, -1, 0}, 0}, Roll{{0, 0, 1}, 0}, Roll{{1, 0, 0}, -90}, Roll{{-1, 0, 0}, 90},
                         Roll{{0.5f, -0.5f, 0}, -45}}) {
        EXPECT_NEAR(gyroCamera::targetRoll(c.reading.x, c.reading.y, c.reading.z), c.roll, 1e-3f) << c.reading.x;
    }
    struct Arc {
        float from, to, turn;
    };
    // A half turn counts as +180: 0 to 180 and 90 to -90 both give 180, while 0 to 181 flips to
    // -179. 270 and -90 are the same direction, so the turn is 0.
    for (const Arc c : {Arc{350, 10, 20}, Arc{10, 350, -20}, Arc{0, 180, 180}, Arc{0, 181, -179}, Arc{90, -90, 180},
                        Arc{270, -90, 0}, Arc{0, 0, 0}}) {
        EXPECT_NEAR(gyroCamera::shortestArc(c.from, c.to), c.turn, 1e-3f) << c.from << " to " << c.to;
    }
}

class TiltCameraTest : public game::testing::GameWorldTest {
protected:
    gyroCamera& camera() {
        engine::SceneObject& o = world.emptyScene().createObject("Camera");
        return o.addComponent<gyroCamera>();
    }
    engine::Accelerometer& accelerometer = world.engine().add<engine::Accelerometer>();
};

TEST_F(TiltCameraTest, TheStoredSwitchDecidesWhetherTiltStartsOn) {
    struct Case {
        std::optional<int32_t> stored;
        bool on;
    };
    // The empty store must come first, because later cases leave their value in it. A missing key
    // means on; otherwise 1 is on, and 2 is off like 0.
    for (const Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        if (c.stored) world.store().setInt("SCREENTILT", *c.stored);
        gyroCamera& cam = camera();
        world.step();
        EXPECT_EQ(cam.tilten, c.on) << (c.stored ? *c.stored : -1);
    }
    EXPECT_FALSE(world.store().values().size() > 1) << "the camera never writes the key";
}

TEST_F(TiltCameraTest, TheRollFollowsAlongTheShorterArcAndOffResetsIt) {
    gyroCamera& cam = camera();
    world.step();
    cam.transform().eulerAngles({10, 20, 350});
    accelerometer.hold(glm::vec3(std::sin(glm::radians(-10.0f)), -std::cos(glm::radians(-10.0f)), 0)); // target +10
    world.step();
    // One frame covers 2.5 / 60, about 0.042, of the arc. From 350 to 10 the arc is +20, so the
    // roll becomes about 350.83.
    const float k = 2.5f / 60.0f;
    const float expected = 350.0f + k * 20.0f;
    EXPECT_NEAR(cam.transform().eulerAngles().z, expected, 0.02f) << "forward through 0, not 340 back";
    EXPECT_NEAR(cam.transform().eulerAngles().x, 10.0f, 0.02f);
    EXPECT_NEAR(cam.transform().eulerAngles().y, 20.0f, 0.02f);
    world.stepSeconds(5.0f);
    EXPECT_NEAR(cam.transform().eulerAngles().z, 10.0f, 0.05f);

    cam.OnOffTilt(false);
    EXPECT_EQ(cam.transform().localEulerAngles(), glm::vec3(0.0f)) << "all three axes go back at once";
    world.step();
    EXPECT_EQ(cam.transform().localEulerAngles(), glm::vec3(0.0f)) << "off: no following";
    cam.OnOffTilt(true);
    world.step();
    EXPECT_GT(cam.transform().eulerAngles().z, 0.0f);
}

} // namespace
