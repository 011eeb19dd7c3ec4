// Light and air in a real window (SDL's offscreen driver on Mesa's software GL): the sun's
// shadow where it must fall however the camera stands, flat lit ground without acne, fog
// that takes far things and leaves near ones, sRGB-correct shading of a known colour, and
// shaded sides that keep their colour.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{640, 360};

int brightness(glm::u8vec4 p) { return p.r + p.g + p.b; }

// The sRGB value the screen should show for a linear-light value.
int srgbByte(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    const float encoded = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(encoded * 255.0f));
}

float linearOf(float srgb) { return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f); }

class LightAndAtmosphereTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow(kScreen), "") << "the offscreen window did not open"; }

    RenderSystem& renderer() { return *world.engine().get<RenderSystem>(); }
    Scene& scene() { return *scene_; }

    // A scene of the objects (JSON entries) with a camera at eye looking at target and a sun
    // shining along sunDirection.
    void build(const std::string& objects, glm::vec3 eye, glm::vec3 target, glm::vec3 sunDirection, const std::string& sunFields = "{}") {
        scene_ = &world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Camera", "components": [{{"type": "Camera", "fields": {{"backgroundColor": [0, 0, 0, 1]}}}}]}},
            {{"name": "Sun", "components": [{{"type": "Light", "fields": {}}}]}}{}]}})",
                                                  sunFields, objects.empty() ? "" : "," + objects));
        aim(eye, target);
        Transform& sun = scene_->find("Sun")->transform();
        sun.lookAt(sun.position() + sunDirection, std::fabs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    }

    void aim(glm::vec3 eye, glm::vec3 target) {
        Transform& camera = scene_->find("Camera")->transform();
        camera.position(eye);
        camera.lookAt(target);
    }

    // Where a world point lands in a capture (x right, y down from the top left).
    static glm::ivec2 onScreen(glm::vec3 point) {
        const Camera& camera = *Camera::allCameras().front();
        const float aspect = static_cast<float>(kScreen.x) / static_cast<float>(kScreen.y);
        const glm::vec4 clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(kScreen.x)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(kScreen.y))};
    }

    static glm::u8vec4 at(const ScreenCapture& capture, glm::vec3 point) {
        const glm::ivec2 p = onScreen(point);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < kScreen.x && p.y < kScreen.y) << "on screen";
        return capture.pixel(std::clamp(p.x, 0, kScreen.x - 1), std::clamp(p.y, 0, kScreen.y - 1));
    }

    Material& material(const char* path) { return *world.engine().resources().materials().load(path); }

    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
    Scene* scene_ = nullptr;
};

constexpr const char* kGroundAndBox = R"(
    {"name": "Ground", "transform": {"scale": [400, 1, 400]},
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Ground"}}]},
    {"name": "Box", "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]},
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "RENDERCHECK/Box"}}]})";

// The sun 40 degrees up, shining towards +x and a little +z.
const glm::vec3 kSun = glm::normalize(glm::vec3(std::cos(glm::radians(40.0f)) * glm::normalize(glm::vec2(1.0f, 0.3f)).x,
                                                -std::sin(glm::radians(40.0f)),
                                                std::cos(glm::radians(40.0f)) * glm::normalize(glm::vec2(1.0f, 0.3f)).y));

// Where the sun puts a point of the box on the ground.
glm::vec3 shadowOf(glm::vec3 point) { return point + kSun * (point.y / -kSun.y); }

struct CameraCase {
    const char* name;
    glm::vec3 eye;
};

class ShadowTest : public LightAndAtmosphereTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(ShadowTest, TheBoxsShadowDarkensTheGroundWhereTheSunPutsIt) {
    build(kGroundAndBox, GetParam().eye, shadowOf({0, 1, 0}), kSun);
    world.step();
    const ScreenCapture capture = renderer().captureFrame();
    const glm::vec3 across = glm::normalize(glm::cross(kSun, glm::vec3(0, 1, 0))); // along the ground, square to the sun
    const glm::vec3 inShadow = shadowOf({0, 1.5f, 0});
    const glm::vec3 byTheBox = shadowOf({0, 0.25f, 0}) + glm::normalize(glm::vec3(kSun.x, 0, kSun.z)) * 0.8f;
    const glm::vec3 litAside = inShadow + across * 3.0f;
    const int lit = brightness(at(capture, litAside));
    EXPECT_LT(brightness(at(capture, inShadow)), lit * 3 / 4) << "the middle of the shadow";
    EXPECT_LT(brightness(at(capture, byTheBox)), lit * 3 / 4) << "the shadow starts at the box's foot";
    EXPECT_GT(brightness(at(capture, litAside - across * 6.0f)), lit * 9 / 10) << "lit ground on the other side";
}

INSTANTIATE_TEST_SUITE_P(Cameras, ShadowTest,
                         ::testing::Values(CameraCase{"Near", {6, 5, -7}}, CameraCase{"Far", {28, 18, -30}},
                                           CameraCase{"MovedAcross", {30, 7, 18}}, CameraCase{"FromAbove", {1, 30, -6}}),
                         [](const auto& test) { return std::string(test.param.name); });

// The map follows the camera: a box far from where the first frames looked still casts its
// shadow once the camera has gone there.
TEST_F(LightAndAtmosphereTest, TheShadowFollowsTheCameraToAFarBox) {
    build(std::string(kGroundAndBox) + R"(,
        {"name": "FarBox", "transform": {"position": [150, 1, 120], "scale": [2, 2, 2]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "RENDERCHECK/Box"}}]})",
          {-4, 5, -9}, {0, 0, 0}, kSun);
    world.step(2);
    const glm::vec3 farBox{150, 1, 120};
    aim(farBox + glm::vec3(6, 6, -8), shadowOf(farBox));
    world.step();
    const ScreenCapture capture = renderer().captureFrame();
    const glm::vec3 inShadow = shadowOf(farBox + glm::vec3(0, 0.5f, 0));
    const glm::vec3 across = glm::normalize(glm::cross(kSun, glm::vec3(0, 1, 0)));
    EXPECT_LT(brightness(at(capture, inShadow)), brightness(at(capture, inShadow + across * 3.0f)) * 3 / 4);
}

// A still scene keeps last frame's shadow map instead of drawing the same again; a caster
// that moves draws it anew, so its shadow goes with it and none stays where it stood.
TEST_F(LightAndAtmosphereTest, AStillSceneKeepsItsShadowMapAndAMovedCasterRedrawsIt) {
    build(kGroundAndBox, {6, 5, -7}, shadowOf({0, 1, 0}), kSun);
    world.step();
    const int withShadowPass = renderer().lastFrameSurfaceDraws();
    world.step();
    EXPECT_LT(renderer().lastFrameSurfaceDraws(), withShadowPass) << "the still frame draws no shadow pass";
    const glm::vec3 across = glm::normalize(glm::cross(kSun, glm::vec3(0, 1, 0)));
    scene().find("Box")->transform().position(glm::vec3(0, 1, 0) + across * 3.0f);
    world.step();
    EXPECT_EQ(renderer().lastFrameSurfaceDraws(), withShadowPass) << "the moved box's frame draws the map again";
    const ScreenCapture capture = renderer().captureFrame();
    const int moved = brightness(at(capture, shadowOf({0, 1.5f, 0}) + across * 3.0f));
    const int left = brightness(at(capture, shadowOf({0, 1.5f, 0})));
    EXPECT_LT(moved, left * 3 / 4) << "the shadow went with the box and the ground it left is lit";
}

// A surface marked not to cast leaves the map alone but still receives the others' shadows:
// the ground of a level is marked so, its props are not. One marked not to receive never
// looks at the map (the menu's wide floor, where the lookups cost most and show nothing).
struct CastingCase {
    const char* name;
    const char* groundMode;
    const char* boxMode;
    bool shadowFalls;
    bool groundReceives = true;
};

class ShadowCastingTest : public LightAndAtmosphereTest, public ::testing::WithParamInterface<CastingCase> {};

TEST_P(ShadowCastingTest, OnlyCastersThrowShadowsAndEverySurfaceReceivesThem) {
    build(fmt::format(R"(
        {{"name": "Ground", "transform": {{"scale": [400, 1, 400]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Plane", "material": "RENDERCHECK/Ground", "shadowCastingMode": "{}",
                                                           "receiveShadows": {}}}}}]}},
        {{"name": "Box", "transform": {{"position": [0, 1, 0], "scale": [2, 2, 2]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Box", "shadowCastingMode": "{}"}}}}]}})",
                      GetParam().groundMode, GetParam().groundReceives, GetParam().boxMode),
          {6, 5, -7}, shadowOf({0, 1, 0}), kSun);
    world.step();
    const ScreenCapture capture = renderer().captureFrame();
    const glm::vec3 across = glm::normalize(glm::cross(kSun, glm::vec3(0, 1, 0)));
    const glm::vec3 inShadow = shadowOf({0, 1.5f, 0});
    const int lit = brightness(at(capture, inShadow + across * 3.0f));
    const int there = brightness(at(capture, inShadow));
    if (GetParam().shadowFalls) EXPECT_LT(there, lit * 3 / 4) << "the box's shadow on the ground";
    else EXPECT_GT(there, lit * 9 / 10) << "no shadow where the box would put one";
}

INSTANTIATE_TEST_SUITE_P(Modes, ShadowCastingTest,
                         ::testing::Values(CastingCase{"GroundOffBoxOn", "Off", "On", true},
                                           CastingCase{"BothOff", "Off", "Off", false},
                                           CastingCase{"GroundOnBoxOff", "On", "Off", false},
                                           CastingCase{"GroundReceivesNone", "Off", "On", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

struct SunCase {
    const char* name;
    float elevation; // degrees above the horizon
};

class AcneTest : public LightAndAtmosphereTest, public ::testing::WithParamInterface<SunCase> {};

// Lit flat ground with nothing over it is one colour: a surface that shadowed itself would
// show stripes or speckles of darker pixels.
TEST_P(AcneTest, LitFlatGroundIsOneColour) {
    const float up = glm::radians(GetParam().elevation);
    build(R"({"name": "Ground", "transform": {"scale": [400, 1, 400]},
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Ground"}}]})",
          {0, 3, 0}, {0, 0, 12}, glm::vec3(std::cos(up) * 0.6f, -std::sin(up), std::cos(up) * 0.8f));
    world.step();
    const ScreenCapture capture = renderer().captureFrame();
    const glm::u8vec4 reference = capture.pixel(kScreen.x / 2, kScreen.y * 3 / 4);
    int differing = 0;
    for (int y = kScreen.y / 2 + 20; y < kScreen.y; y += 3)
        for (int x = 0; x < kScreen.x; x += 3)
            if (std::abs(brightness(capture.pixel(x, y)) - brightness(reference)) > 6) ++differing;
    EXPECT_EQ(differing, 0) << "lit ground pixels that differ from the rest";
}

INSTANTIATE_TEST_SUITE_P(SunHeights, AcneTest,
                         ::testing::Values(SunCase{"Low", 12.0f}, SunCase{"Middle", 40.0f}, SunCase{"High", 80.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

struct FogCase {
    const char* name;
    const char* fields;
};

class FogTest : public LightAndAtmosphereTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, AFarBoxTakesTheFogColourAndANearOneKeepsItsOwn) {
    build(fmt::format(R"(
        {{"name": "Near", "transform": {{"position": [-1, 0, 4]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Box"}}}}]}},
        {{"name": "Far", "transform": {{"position": [20, 0, 90], "scale": [12, 12, 12]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Box"}}}}]}},
        {{"name": "Air", "components": [{{"type": "RenderSettings", "fields": {}}}]}})",
                      GetParam().fields),
          {0, 0, 0}, {0, 0, 10}, glm::normalize(glm::vec3(0.3f, -0.5f, 1.0f)));
    world.step();
    const ScreenCapture foggy = renderer().captureFrame();
    scene().find("Air")->setActive(false);
    world.step();
    const ScreenCapture clear = renderer().captureFrame();
    const glm::vec3 nearFace{-1, 0, 3.5f};
    const glm::vec3 farFace{20, 0, 84};
    const glm::ivec3 fogColour(191, 217, 242); // sRGB (0.75, 0.85, 0.95)
    const glm::ivec3 near(at(foggy, nearFace));
    const glm::ivec3 nearClear(at(clear, nearFace));
    const glm::ivec3 far(at(foggy, farFace));
    // A percent of fog shows as several steps in the box's dark green and blue on an sRGB screen.
    EXPECT_LE(glm::length(glm::vec3(near - nearClear)), 20.0f) << "the near box keeps its colour";
    EXPECT_LE(glm::length(glm::vec3(far - fogColour)), 16.0f) << "the far box is fog";
    EXPECT_GT(glm::length(glm::vec3(glm::ivec3(at(clear, farFace)) - fogColour)), 100.0f) << "and is red without it";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FogTest,
    ::testing::Values(FogCase{"Linear", R"({"fog": true, "fogMode": "Linear", "fogStartDistance": 10, "fogEndDistance": 80})"},
                      FogCase{"ExponentialSquared", R"({"fog": true, "fogMode": "ExponentialSquared", "fogDensity": 0.03})"}),
    [](const auto& test) { return std::string(test.param.name); });

struct GammaCase {
    const char* name;
    float colour;    // sRGB grey of the material
    float intensity; // of a white light shining straight at it, nothing else lighting it
};

class GammaTest : public LightAndAtmosphereTest, public ::testing::WithParamInterface<GammaCase> {};

// Light adds up in linear light: half the light on a mid grey is not a quarter grey on screen.
TEST_P(GammaTest, AKnownColourUnderAKnownLightShowsItsSrgbValue) {
    const GammaCase& c = GetParam();
    build(fmt::format(R"(
        {{"name": "Card", "transform": {{"rotation": [-90, 0, 0], "scale": [4, 1, 4]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Plane", "material": "RENDERCHECK/Yellow"}}}}]}},
        {{"name": "Air", "components": [{{"type": "RenderSettings",
          "fields": {{"ambientSkyColor": [0, 0, 0, 1], "ambientGroundColor": [0, 0, 0, 1]}}}}]}})"),
          {0, 0, -1.5f}, {0, 0, 0}, {0, 0, 1}, fmt::format(R"({{"color": [1, 1, 1, 1], "intensity": {}}})", c.intensity));
    material("RENDERCHECK/Yellow").setColor("_Color", {c.colour, c.colour, c.colour, 1.0f});
    world.step();
    const glm::u8vec4 p = renderer().captureFrame().pixel(kScreen.x / 2, kScreen.y / 2);
    const int expected = srgbByte(linearOf(c.colour) * c.intensity);
    for (int channel : {p.r, p.g, p.b}) EXPECT_NEAR(channel, expected, 3);
}

INSTANTIATE_TEST_SUITE_P(Colours, GammaTest,
                         ::testing::Values(GammaCase{"MidGreyFullLight", 0.5f, 1.0f}, GammaCase{"MidGreyHalfLight", 0.5f, 0.5f},
                                           GammaCase{"LightGreyQuarterLight", 0.8f, 0.25f}, GammaCase{"DarkGreyFullLight", 0.2f, 1.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// The side of a vehicle turned from the sun is lit by the sky: it stays red, not near black.
TEST_F(LightAndAtmosphereTest, ASideTurnedFromTheSunKeepsItsColour) {
    build(kGroundAndBox, {0, 1.2f, -6}, {0, 1, 0}, glm::normalize(glm::vec3(0.2f, -0.6f, -1.0f)));
    world.step();
    const glm::u8vec4 shaded = at(renderer().captureFrame(), {0, 1, -1.0f});
    EXPECT_GT(shaded.r, 100) << "red enough to read as the box's colour";
    EXPECT_GT(shaded.r, 2 * shaded.g);
    EXPECT_GT(shaded.r, 2 * shaded.b);
}

} // namespace
} // namespace engine
