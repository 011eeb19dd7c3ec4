// The sky in a real window (SDL's offscreen driver on Mesa's software GL): a capture of a view
// of nothing but sky checked where it looks straight up, at the horizon, below it and at the
// sun; surfaces in front of it; the cameras that draw it; its fallbacks for values it cannot draw.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sky.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{320, 240};

// The test's sky: colours far apart, so each part of the gradient is told from the others.
constexpr glm::vec3 kZenith{0.10f, 0.20f, 0.80f};
constexpr glm::vec3 kHorizon{0.90f, 0.80f, 0.60f};
constexpr glm::vec3 kGround{0.30f, 0.50f, 0.10f};
constexpr glm::vec3 kSun{1.00f, 1.00f, 0.20f};

// Within a few steps of 255 of the sRGB colour.
::testing::AssertionResult near(glm::u8vec4 pixel, glm::vec3 colour, int tolerance = 4) {
    const glm::ivec3 want(glm::round(colour * 255.0f));
    const glm::ivec3 got(pixel.r, pixel.g, pixel.b);
    const glm::ivec3 off = glm::abs(got - want);
    if (off.x <= tolerance && off.y <= tolerance && off.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.x << ", " << got.y << ", " << got.z << ") is not near ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

glm::vec3 lookingAt(float elevationDegrees, float azimuthDegrees) {
    const float e = glm::radians(elevationDegrees);
    const float a = glm::radians(azimuthDegrees);
    return {std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

class SkyRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow(kScreen), "") << "the offscreen window did not open"; }

    RenderSystem& renderer() { return *world.engine().get<RenderSystem>(); }

    // A camera at the origin tilted 30 degrees up with a 120-degree view, so its top row looks
    // straight up and its bottom row 30 degrees down; the sun 40 degrees up, 20 to the right.
    Scene& skyScene(const std::string& clearFlags = "Skybox", const std::string& more = "") {
        return world.sceneFromJson(R"({"objects": [
            {"name": "Camera", "transform": {"rotation": [-30, 0, 0]},
             "components": [{"type": "Camera", "fields": {"fieldOfView": 120, "clearFlags": ")" + clearFlags + R"(",
                                                          "backgroundColor": [1, 0, 0, 1]}}]},
            {"name": "Sun", "transform": {"rotation": [40, 200, 0]}, "components": [{"type": "Light"}]},
            {"name": "Sky", "components": [{"type": "Sky", "fields": {
                "zenithColor": [0.1, 0.2, 0.8, 1], "horizonColor": [0.9, 0.8, 0.6, 1], "groundColor": [0.3, 0.5, 0.1, 1],
                "sunColor": [1, 1, 0.2, 1], "sunSize": 8, "sunGlow": 0}}]})" + more + "]}");
    }

    // Where the view looks in the direction (x right, y down from the top left).
    glm::ivec2 onScreen(glm::vec3 direction) {
        const Camera& camera = *world.engine().findFirst<Camera>();
        const float aspect = static_cast<float>(kScreen.x) / static_cast<float>(kScreen.y);
        const glm::vec4 clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * glm::vec4(direction * 100.0f, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(kScreen.x)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(kScreen.y))};
    }

    glm::u8vec4 looking(const ScreenCapture& capture, glm::vec3 direction) {
        const glm::ivec2 at = onScreen(direction);
        return capture.pixel(at.x, at.y);
    }

    TestWorld world{[] {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }()};
};

TEST_F(SkyRenderTest, ColoursComeFromWhereEachPixelLooks) {
    skyScene();
    const ScreenCapture capture = renderer().captureFrame();
    EXPECT_TRUE(near(capture.pixel(kScreen.x / 2, 0), kZenith)) << "the top row looks straight up";
    EXPECT_TRUE(near(looking(capture, lookingAt(0, -30)), kHorizon));
    EXPECT_TRUE(near(looking(capture, lookingAt(0, 0)), kHorizon));
    EXPECT_TRUE(near(looking(capture, lookingAt(-20, 0)), kGround));
    EXPECT_TRUE(near(capture.pixel(kScreen.x / 2, kScreen.y - 1), kGround));
    const glm::vec3 toSun = -world.engine().findFirst<Light>()->direction();
    EXPECT_TRUE(near(looking(capture, toSun), kSun));
    // Half way up the sky is neither colour, and on the other side of the view there is no sun.
    const glm::u8vec4 between = looking(capture, lookingAt(30, -30));
    EXPECT_FALSE(near(between, kZenith, 20));
    EXPECT_FALSE(near(between, kHorizon, 20));
    EXPECT_GT(between.b, between.r) << "the zenith's blue has come in";
    EXPECT_FALSE(near(looking(capture, lookingAt(40, -20)), kSun, 40));
}

TEST_F(SkyRenderTest, TheSunFollowsTheFirstLightAndIsNotDrawnWithoutOne) {
    Scene& scene = skyScene();
    SceneObject& sun = *scene.find("Sun");
    sun.transform().localEulerAngles({30, 160, 0}); // now 30 degrees up, 20 to the left
    ScreenCapture capture = renderer().captureFrame();
    EXPECT_TRUE(near(looking(capture, lookingAt(30, -20)), kSun));
    EXPECT_FALSE(near(looking(capture, lookingAt(40, 20)), kSun, 40));
    sun.getComponent<Light>()->enabled(false);
    capture = renderer().captureFrame();
    EXPECT_FALSE(near(looking(capture, lookingAt(30, -20)), kSun, 40));
}

TEST_F(SkyRenderTest, ASurfaceInFrontCoversTheSky) {
    skyScene("Skybox", R"(, {"name": "Wall", "transform": {"position": [0, 0, 3], "scale": [2, 2, 0.1]},
                            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "RENDERCHECK/Box"}}]})");
    const ScreenCapture capture = renderer().captureFrame();
    const glm::u8vec4 wall = looking(capture, {0.0f, 0.0f, 1.0f});
    // Its side away from the sun, in the ambient light: dark red, not the horizon behind it.
    EXPECT_GT(wall.r, wall.g + 30);
    EXPECT_FALSE(near(wall, kHorizon, 40));
    EXPECT_TRUE(near(capture.pixel(kScreen.x / 2, 0), kZenith)) << "the sky round it is still drawn";
}

struct CameraCase {
    const char* name;
    const char* clearFlags;
    bool withSky;
    bool skyDrawn;
};

class SkyCameraTest : public SkyRenderTest, public ::testing::WithParamInterface<CameraCase> {};

// Only a camera that asks for the sky draws it; a scene without one keeps the camera's colour.
TEST_P(SkyCameraTest, DrawsTheSkyOnlyWhenAskedAndThereIsOne) {
    const CameraCase& c = GetParam();
    Scene& scene = skyScene(c.clearFlags);
    if (!c.withSky) scene.find("Sky")->setActive(false);
    const glm::u8vec4 top = renderer().captureFrame().pixel(kScreen.x / 2, 0);
    EXPECT_EQ(near(top, kZenith), c.skyDrawn);
    EXPECT_EQ(near(top, {1.0f, 0.0f, 0.0f}), !c.skyDrawn) << "the background colour";
}

INSTANTIATE_TEST_SUITE_P(Cameras, SkyCameraTest,
                         ::testing::Values(CameraCase{"Skybox", "Skybox", true, true},
                                           CameraCase{"SolidColor", "SolidColor", true, false},
                                           CameraCase{"SkyboxWithoutSky", "Skybox", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SkyRenderTest, ValuesItCannotDrawFallBackToTheDefaultsWithOneLogLine) {
    Scene& scene = skyScene();
    Sky& sky = *scene.find("Sky")->getComponent<Sky>();
    sky.zenithColor.g = std::nanf("");
    sky.sunSize = -3.0f;
    ScreenCapture capture = renderer().captureFrame();
    capture = renderer().captureFrame();
    world.step(3);
    EXPECT_EQ(world.logLinesContaining("Sky on 'Sky' cannot be drawn with its zenithColor, sunSize: the default is drawn instead"), 1u);
    EXPECT_TRUE(near(capture.pixel(kScreen.x / 2, 0), glm::vec3(Sky::kDefaultZenith)));
    EXPECT_TRUE(near(looking(capture, lookingAt(0, -30)), kHorizon)) << "the good fields are kept";
    // The default disc is smaller than the test's but still where the light comes from.
    EXPECT_TRUE(near(looking(capture, -world.engine().findFirst<Light>()->direction()), kSun));

    sky.sunGlow = std::numeric_limits<float>::infinity();
    renderer().captureFrame();
    EXPECT_EQ(world.logLinesContaining("cannot be drawn with its zenithColor, sunSize, sunGlow"), 1u) << "a new fault is told";
}

} // namespace
} // namespace engine
