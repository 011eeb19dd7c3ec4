// The effects in a real window (SDL's offscreen driver on Mesa's software GL), through an
// OpenGL 3.3 and an OpenGL ES 3.0 context: a burst in front of the camera draws its colour, is hidden by the surfaces in front of it, asks for no
// buffer storage frame after frame, and once it has died away the frame is as it was without it.
#include "engine/platform/Window.h"
#include "engine/render/GlBuffer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{640, 360};

bool yellowish(glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b < 90; }
bool blackish(glm::u8vec4 p) { return p.r < 60 && p.g < 60 && p.b < 60; }

int countPixels(const ScreenCapture& capture, bool (*test)(glm::u8vec4)) {
    int count = 0;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x)
            if (test(capture.pixel(x, y))) ++count;
    return count;
}

class EffectsRenderTest : public ::testing::TestWithParam<Window::Profile> {
protected:
    void SetUp() override {
        ASSERT_EQ(world.openOffscreenWindow(kScreen, GetParam()), "") << "the offscreen window did not open";
        // Ground, a red box at the origin, a camera at (0, 3, -6) looking down at it.
        world.loadScene("RenderCheck");
        world.step(2);
    }

    RenderSystem& renderer() { return *world.engine().get<RenderSystem>(); }

    // A yellow burst of soft spots, a second long, at position.
    ParticleSystem& burst(glm::vec3 position, bool looping = false) {
        SceneObject& object = world.engine().scenes().activeScene()->createObject("Burst");
        object.transform().position(position);
        auto& system = object.addComponent<ParticleSystem>();
        system.looping = looping;
        system.duration = 0.5f;
        system.emissionRate = looping ? 60.0f : 0.0f;
        system.bursts = {{0.0f, 40}};
        system.startLifetime = 0.5f;
        system.startSpeed = 0.3f;
        system.startSize = 0.6f;
        system.startColor = {1.0f, 1.0f, 0.0f, 1.0f};
        system.shape = {ParticleShapeType::Sphere, 0.0f, 0.3f};
        return system;
    }

    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
};

TEST_P(EffectsRenderTest, ABurstInFrontOfTheCameraDrawsItsColourAndLeavesTheFrameAsItWasOnceOver) {
    const ScreenCapture before = renderer().captureFrame();
    ASSERT_EQ(countPixels(before, yellowish), 0);
    ParticleSystem& system = burst({0.0f, 1.0f, -2.5f});
    world.step(1);
    ASSERT_GT(system.particleCount(), 0);
    EXPECT_GT(countPixels(renderer().captureFrame(), yellowish), 400) << "forty spots of 0.6 m at about 4 m";

    world.stepSeconds(1.0f);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_EQ(renderer().captureFrame().rgba, before.rgba) << "nothing left drawn, no depth or blending left on";
}

TEST_P(EffectsRenderTest, SurfacesInFrontHideTheEffects) {
    ParticleSystem& system = burst({0.0f, -1.0f, -2.5f}); // under the ground
    world.step(1);
    ASSERT_GT(system.particleCount(), 0);
    EXPECT_EQ(countPixels(renderer().captureFrame(), yellowish), 0);
}

TEST_P(EffectsRenderTest, SkidMarksDrawDarkOnTheGround) {
    SceneObject& object = world.engine().scenes().activeScene()->createObject("Marks");
    auto& marks = object.addComponent<TrailRenderer>();
    marks.width = 0.8f;
    marks.color = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i <= 8; ++i) marks.extend(0, {-3.0f + 0.5f * static_cast<float>(i), 0.0f, -1.5f}, {0.0f, 1.0f, 0.0f});
    EXPECT_GT(countPixels(renderer().captureFrame(), blackish), 1000);
}

TEST_P(EffectsRenderTest, SteadyFramesOfEffectsAskForNoBufferStorage) {
    burst({0.0f, 1.0f, -2.5f}, true);
    world.step(30);
    const std::uint64_t allocations = GlBuffer::allocations();
    world.step(30);
    EXPECT_EQ(GlBuffer::allocations(), allocations);
}

INSTANTIATE_TEST_SUITE_P(Contexts, EffectsRenderTest, ::testing::Values(Window::Profile::Core33, Window::Profile::Es30),
                         [](const auto& context) { return context.param == Window::Profile::Es30 ? "Es30" : "Core33"; });

} // namespace
} // namespace engine
