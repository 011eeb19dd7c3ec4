// Anti-aliasing in real windows (SDL's offscreen driver on Mesa's software GL), through desktop
// OpenGL and OpenGL ES, by the window's samples or by the renderer after drawing: the capture of
// a slanted edge has in-between pixels only with anti-aliasing, the rest of the frame reads as it
// does without, and a driver that refuses the samples asked for still gives a window.
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Presentation.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{320, 240};

// An unlit magenta box (no material) turned on black: every pixel is one of the two unless
// samples mixed them at its edges.
constexpr const char* kSlantedBox = R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 0, -4]},
     "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
    {"name": "Box", "transform": {"rotation": [0, 0, 17]}, "components": [{"type": "MeshRenderer"}]}]})";

bool inBetween(glm::u8vec4 p) { return p.r > 25 && p.r < 230; }

int countInBetween(const ScreenCapture& capture) {
    int count = 0;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x) count += inBetween(capture.pixel(x, y)) ? 1 : 0;
    return count;
}

struct AntiAliasingCase {
    const char* name;
    Window::Profile profile;
    bool antiAliasing;
    int multisamples;
};

class AntiAliasingTest : public ::testing::TestWithParam<AntiAliasingCase> {
protected:
    std::string open(const AntiAliasingCase& c) {
        Window::Settings settings;
        settings.size = kScreen;
        settings.videoDriver = "offscreen";
        settings.profile = c.profile;
        settings.antiAliasing = c.antiAliasing;
        settings.multisamples = c.multisamples;
        return Presentation::addTo(world.engine(), settings);
    }

    const Window& window() { return world.engine().get<WindowSystem>()->window(); }
    ScreenCapture capture() { return world.engine().get<RenderSystem>()->captureFrame(); }

    TestWorld world;
};

TEST_P(AntiAliasingTest, ASlantedEdgeIsSmoothedOnlyWhenAskedAndTheFrameReadsTheSame) {
    const AntiAliasingCase& c = GetParam();
    ASSERT_EQ(open(c), "");
    world.sceneFromJson(kSlantedBox);
    const ScreenCapture frame = capture();
    ASSERT_EQ(frame.size, kScreen);
    // Well inside the box and well outside it the frame is the plain colour either way.
    EXPECT_EQ(frame.pixel(kScreen.x / 2, kScreen.y / 2), glm::u8vec4(255, 0, 255, 255));
    EXPECT_EQ(frame.pixel(5, 5), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(frame.pixel(kScreen.x - 5, kScreen.y - 5), glm::u8vec4(0, 0, 0, 255));
    if (!c.antiAliasing) {
        EXPECT_EQ(window().multisamples(), 0) << "no samples are asked for";
        EXPECT_EQ(countInBetween(frame), 0) << "without anti-aliasing a pixel is either colour";
        return;
    }
    if (c.multisamples > 1 && window().multisamples() == 0) GTEST_SKIP() << "the driver gave no samples";
    // The box's edges run some 200 pixels round; most of the pixels they cross are part covered.
    EXPECT_GT(countInBetween(frame), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, AntiAliasingTest,
    ::testing::Values(AntiAliasingCase{"DesktopAfterDrawing", Window::Profile::Core33, true, 0},
                      AntiAliasingCase{"EsAfterDrawing", Window::Profile::Es30, true, 0},
                      AntiAliasingCase{"DesktopFourSamples", Window::Profile::Core33, true, 4},
                      AntiAliasingCase{"EsFourSamples", Window::Profile::Es30, true, 4},
                      AntiAliasingCase{"DesktopNone", Window::Profile::Core33, false, 4},
                      AntiAliasingCase{"EsNone", Window::Profile::Es30, false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AntiAliasingFallbackTest, SamplesTheDriverRefusesGiveAWindowWithoutThemAndOneLogLineAndTheRendererSmooths) {
    TestWorld world;
    Window::Settings settings;
    settings.size = kScreen;
    settings.videoDriver = "offscreen";
    settings.multisamples = 64;
    ASSERT_EQ(Presentation::addTo(world.engine(), settings), "");
    EXPECT_EQ(world.engine().get<WindowSystem>()->window().multisamples(), 0);
    EXPECT_EQ(world.logLinesContaining("64x multisampling was refused"), 1u);
    world.sceneFromJson(kSlantedBox);
    const ScreenCapture frame = world.engine().get<RenderSystem>()->captureFrame();
    EXPECT_EQ(frame.pixel(kScreen.x / 2, kScreen.y / 2), glm::u8vec4(255, 0, 255, 255));
    EXPECT_GT(countInBetween(frame), 100) << "the renderer smooths the edges instead";
}

} // namespace
} // namespace engine
