// Anti-aliasing in real windows (SDL's offscreen driver on Mesa's software GL), through desktop
// OpenGL and OpenGL ES, for each mode: the capture of a slanted edge has in-between pixels only
// when smoothed, the rest of the frame reads as it does without, auto smooths nothing on the
// software rasteriser and says so once, the samples' frame is resolved under the UI and the
// sky, and steady frames make no new targets.
#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/FrameSmoothing.h"
#include "engine/render/GlBuffer.h"
#include "engine/render/Presentation.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace engine {
namespace {

using Mode = Window::AntiAliasing;

constexpr glm::ivec2 kScreen{320, 240};

// An unlit magenta box (no material) turned on black: every pixel is one of the two unless
// smoothing mixed them at its edges.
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

constexpr const char* kOffLine = "anti-aliasing is off on the software rasteriser 'llvmpipe";

class AntiAliasingWorld {
public:
    std::string open(Window::Profile profile, Mode mode, glm::ivec2 size = kScreen) {
        Window::Settings settings;
        settings.size = size;
        settings.videoDriver = "offscreen";
        settings.profile = profile;
        settings.antiAliasing = mode;
        return Presentation::addTo(world.engine(), settings);
    }

    ScreenCapture capture() { return world.engine().get<RenderSystem>()->captureFrame(); }
    Window& window() { return world.engine().get<WindowSystem>()->window(); }

    TestWorld world{[] {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }()};
};

struct AntiAliasingCase {
    const char* name;
    Window::Profile profile;
    Mode mode;
    bool smoothed;
    const char* rendererSays; // in the renderer's log line; nullptr: no smoothing named there
};

void PrintTo(const AntiAliasingCase& c, std::ostream* os) { *os << c.name; }

class AntiAliasingTest : public ::testing::TestWithParam<AntiAliasingCase>, protected AntiAliasingWorld {};

TEST_P(AntiAliasingTest, ASlantedEdgeIsSmoothedAsTheModeSaysAndTheFrameReadsTheSame) {
    const AntiAliasingCase& c = GetParam();
    ASSERT_EQ(open(c.profile, c.mode), "");
    world.sceneFromJson(kSlantedBox);
    const ScreenCapture frame = capture();
    ASSERT_EQ(frame.size, kScreen);
    // Well inside the box and well outside it the frame is the plain colour either way.
    EXPECT_EQ(frame.pixel(kScreen.x / 2, kScreen.y / 2), glm::u8vec4(255, 0, 255, 255));
    EXPECT_EQ(frame.pixel(5, 5), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(frame.pixel(kScreen.x - 5, kScreen.y - 5), glm::u8vec4(0, 0, 0, 255));
    // The box's edges run some 200 pixels round; most of the pixels they cross are part covered.
    if (c.smoothed) EXPECT_GT(countInBetween(frame), 100);
    else EXPECT_EQ(countInBetween(frame), 0) << "unsmoothed, a pixel is either colour";
    EXPECT_EQ(world.logLinesContaining("renderer: "), 1u);
    for (const char* says : {"multisampling", "anti-aliased after drawing"})
        EXPECT_EQ(world.logLinesContaining(says), c.rendererSays && std::string(c.rendererSays).find(says) != std::string::npos ? 1u : 0u)
            << says;
    EXPECT_EQ(world.logLinesContaining(kOffLine), c.mode == Mode::Auto ? 1u : 0u) << "auto says once why it smooths nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AntiAliasingTest,
    ::testing::Values(AntiAliasingCase{"DesktopSamples", Window::Profile::Core33, Mode::Msaa, true, "4x multisampling"},
                      AntiAliasingCase{"EsSamples", Window::Profile::Es30, Mode::Msaa, true, "4x multisampling"},
                      AntiAliasingCase{"DesktopAfterDrawing", Window::Profile::Core33, Mode::PostProcess, true, "anti-aliased after drawing"},
                      AntiAliasingCase{"EsAfterDrawing", Window::Profile::Es30, Mode::PostProcess, true, "anti-aliased after drawing"},
                      AntiAliasingCase{"DesktopOff", Window::Profile::Core33, Mode::Off, false, nullptr},
                      AntiAliasingCase{"EsOff", Window::Profile::Es30, Mode::Off, false, nullptr},
                      AntiAliasingCase{"DesktopAutoOnSoftware", Window::Profile::Core33, Mode::Auto, false, nullptr},
                      AntiAliasingCase{"EsAutoOnSoftware", Window::Profile::Es30, Mode::Auto, false, nullptr}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SoftwareRasteriserTest, TheRendererNamesOfSoftwareRasterisersAreToldFromGraphicsCards) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.7, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"SwiftShader Device (Subzero)", true},
        {"Software Rasterizer", true},
        {"Mesa DRI Software Rasterizer", true},
        // A card's driver built on LLVM names it too, but is no llvmpipe.
        {"AMD Radeon RX 6700 XT (radeonsi, navi22, LLVM 15.0.7, DRM 3.49, 6.1.0)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameSmoothing::softwareRasteriser(c.renderer), c.software) << c.renderer;
}

class SmoothedFrameTest : public ::testing::TestWithParam<Window::Profile> {};

// A sky behind the slanted box, and a green panel of the UI, 16 pixels square, over the box's middle.
constexpr const char* kBoxUnderSkyAndUi = R"({"objects": [
    {"name": "Camera", "transform": {"position": [0, 0, -4]},
     "components": [{"type": "Camera", "fields": {"clearFlags": "Skybox", "backgroundColor": [1, 0, 0, 1]}}]},
    {"name": "Sky", "components": [{"type": "Sky", "fields": {
        "zenithColor": [0.1, 0.2, 0.8, 1], "horizonColor": [0.1, 0.2, 0.8, 1], "groundColor": [0.1, 0.2, 0.8, 1], "sunGlow": 0}}]},
    {"name": "Box", "transform": {"rotation": [0, 0, 17]}, "components": [{"type": "MeshRenderer"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 240]}}], "children": [
        {"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [16, 16]}},
            {"type": "Image", "fields": {"color": [0, 1, 0, 1]}}]}]}]})";

TEST_P(SmoothedFrameTest, TheSamplesAreResolvedUnderTheUiAndOverTheSky) {
    AntiAliasingWorld w;
    ASSERT_EQ(w.open(GetParam(), Mode::Msaa), "");
    w.world.sceneFromJson(kBoxUnderSkyAndUi);
    const ScreenCapture frame = w.capture();
    EXPECT_EQ(frame.pixel(kScreen.x / 2, kScreen.y / 2), glm::u8vec4(0, 255, 0, 255)) << "the UI's panel";
    EXPECT_EQ(frame.pixel(kScreen.x / 2 + 18, kScreen.y / 2), glm::u8vec4(255, 0, 255, 255)) << "the box beside it";
    const glm::u8vec4 sky = frame.pixel(5, 5);
    EXPECT_NEAR(sky.r, 0.1 * 255, 4);
    EXPECT_NEAR(sky.g, 0.2 * 255, 4);
    EXPECT_NEAR(sky.b, 0.8 * 255, 4);
    // The panel's edges are straight on pixel bounds: whatever samples do, its corners stay sharp.
    EXPECT_EQ(frame.pixel(kScreen.x / 2 - 8, kScreen.y / 2 - 8), glm::u8vec4(0, 255, 0, 255));
    int mixed = 0;
    for (int x = 0; x < kScreen.x; ++x)
        for (int y = 0; y < kScreen.y; ++y) {
            const glm::u8vec4 p = frame.pixel(x, y);
            mixed += p.r > 60 && p.r < 200 && p.g < 40 ? 1 : 0; // between the box's magenta and the sky's blue
        }
    EXPECT_GT(mixed, 100) << "the box's edges against the sky are smoothed";
}

TEST_P(SmoothedFrameTest, SteadyFramesMakeNoTargetOrBufferStorageAndANewSizeMakesOneTarget) {
    for (Mode mode : {Mode::Msaa, Mode::PostProcess}) {
        AntiAliasingWorld w;
        ASSERT_EQ(w.open(GetParam(), mode), "");
        w.world.sceneFromJson(kBoxUnderSkyAndUi);
        w.capture();
        w.capture();
        const std::uint64_t targets = FrameSmoothing::targetsMade();
        const std::uint64_t buffers = GlBuffer::allocations();
        for (int frame = 0; frame < 3; ++frame) w.capture();
        EXPECT_EQ(FrameSmoothing::targetsMade(), targets);
        EXPECT_EQ(GlBuffer::allocations(), buffers);
        w.window().resize({200, 150});
        const ScreenCapture resized = w.capture();
        EXPECT_EQ(resized.size, glm::ivec2(200, 150));
        EXPECT_EQ(FrameSmoothing::targetsMade(), targets + 1) << "the target follows the window's size";
        // The new target covers the whole new frame: its far corner is sky.
        EXPECT_NEAR(resized.pixel(195, 5).b, 0.8 * 255, 4);
        EXPECT_NEAR(resized.pixel(195, 5).r, 0.1 * 255, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SmoothedFrameTest, ::testing::Values(Window::Profile::Core33, Window::Profile::Es30),
                         [](const auto& test) { return test.param == Window::Profile::Core33 ? std::string("Desktop") : std::string("Es"); });

} // namespace
} // namespace engine
