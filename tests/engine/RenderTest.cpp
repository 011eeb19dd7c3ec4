// The renderer in a real window (SDL's offscreen driver on Mesa's software GL): captures of
// small scenes checked by pixel regions and colours, the magenta stand-ins, camera order and
// rects, the window staying alive when minimised or shrunk to one pixel, and the UI following
// the window's size.
#include "engine/core/Time.h"
#include "engine/input/InputListener.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/ScreenPainter.h"
#include "engine/scene/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiLayout.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{640, 360};

bool reddish(glm::u8vec4 p) { return p.r > 120 && p.g < 60 && p.b < 60; }
bool bluish(glm::u8vec4 p) { return p.b > 120 && p.b > p.r + 60 && p.b > p.g + 30; }
bool magenta(glm::u8vec4 p) { return p.r == 255 && p.g == 0 && p.b == 255; }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow(kScreen), "") << "the offscreen window did not open"; }

    RenderSystem& renderer() { return *world.engine().get<RenderSystem>(); }
    WindowSystem& window() { return *world.engine().get<WindowSystem>(); }

    // Where a world point lands in a capture (x right, y down from the top left).
    static glm::ivec2 onScreen(glm::vec3 point, const Camera& camera, glm::ivec2 screen) {
        const float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
        const glm::vec4 clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.x)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(screen.y))};
    }

    // Pixels in the square of half-side radius around centre that pass the test.
    static int countAround(const ScreenCapture& capture, glm::ivec2 centre, int radius, bool (*test)(glm::u8vec4)) {
        int count = 0;
        for (int y = centre.y - radius; y <= centre.y + radius; ++y)
            for (int x = centre.x - radius; x <= centre.x + radius; ++x)
                if (x >= 0 && y >= 0 && x < capture.size.x && y < capture.size.y && test(capture.pixel(x, y))) ++count;
        return count;
    }

    void sendWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.windowID = SDL_GetWindowID(window().window().handle());
        window().handle(event);
    }

    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
};

TEST_F(RenderTest, WindowOpensWithAGl33ContextOfTheAskedSize) {
    EXPECT_EQ(window().window().drawableSize(), kScreen);
    EXPECT_NE(window().window().glDescription().find("OpenGL"), std::string::npos);
}

TEST_F(RenderTest, RenderCheckShowsTheRedBoxWhereTheCameraLooksOnGroundUnderSky) {
    world.loadScene("RenderCheck");
    world.step(2);
    const ScreenCapture capture = renderer().captureFrame();
    ASSERT_EQ(capture.size, kScreen);
    const Camera& camera = *world.engine().findFirst<Camera>();
    const glm::ivec2 box = onScreen({0.0f, 0.5f, 0.0f}, camera, kScreen);
    // The box is about 70 pixels across here: its middle is all red, and so is most of it.
    EXPECT_EQ(countAround(capture, box, 10, reddish), 21 * 21);
    EXPECT_GT(countAround(capture, box, 30, reddish), 30 * 30);
    // Nothing red far from it: the box is where the camera should see it, nowhere else.
    EXPECT_EQ(countAround(capture, box + glm::ivec2(200, 0), 30, reddish), 0);
    EXPECT_EQ(countAround(capture, box - glm::ivec2(200, 0), 30, reddish), 0);
    const glm::u8vec4 sky = capture.pixel(kScreen.x / 2, 5);
    EXPECT_NEAR(sky.r, 0.55 * 255, 2);
    EXPECT_NEAR(sky.b, 0.90 * 255, 2);
    const glm::u8vec4 ground = capture.pixel(kScreen.x / 2, kScreen.y - 5);
    EXPECT_GT(ground.g, ground.r + 30);
    EXPECT_GT(ground.g, ground.b + 30);
    // Lit from above: the top face is brighter than the box's sides.
    const glm::u8vec4 top = capture.pixel(onScreen({0.0f, 0.99f, 0.0f}, camera, kScreen).x,
                                          onScreen({0.0f, 0.99f, 0.0f}, camera, kScreen).y);
    const glm::u8vec4 side = capture.pixel(box.x, box.y + 15);
    EXPECT_GT(top.r, side.r + 20);
}

TEST_F(RenderTest, CaptureFileHoldsTheFramePixels) {
    world.loadScene("RenderCheck");
    const ScreenCapture capture = renderer().captureFrame();
    const auto file = world.dataDir() / "frame.png";
    ASSERT_EQ(capture.writePng(file), "");
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(glm::ivec2(width, height), kScreen);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + width * height * 4), capture.rgba);
    stbi_image_free(pixels);
    EXPECT_NE(renderer().capture(world.dataDir() / "no-such-folder" / "frame.png"), "");
}

// A tool with a window of its own (the draws bench's bare program) may leave no context current
// when the engine shuts down; the renderer releases its GL objects, the shadow map's among
// them, in its own window's context, which once aborted in the GL loader.
TEST_F(RenderTest, ShutdownReleasesTheRenderersObjectsInItsOwnContext) {
    world.loadScene("RenderCheck");
    world.step(2);
    ASSERT_EQ(SDL_GL_MakeCurrent(window().window().handle(), nullptr), 0);
    // The world shuts down as the test ends: it aborted there when no context was current.
}

TEST_F(RenderTest, MaterialColourChangeShowsInTheNextCapture) {
    world.loadScene("RenderCheck");
    const Camera& camera = *world.engine().findFirst<Camera>();
    const glm::ivec2 box = onScreen({0.0f, 0.5f, 0.0f}, camera, kScreen);
    ASSERT_TRUE(reddish(renderer().captureFrame().pixel(box.x, box.y)));
    world.engine().resources().materials().load("RENDERCHECK/Box")->setColor("_Color", {0.1f, 0.2f, 0.9f, 1.0f});
    world.step();
    EXPECT_TRUE(bluish(renderer().captureFrame().pixel(box.x, box.y)));
}

TEST_F(RenderTest, TexturedMaterialShowsBothColoursOfItsTexture) {
    world.sceneFromJson(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -1.2]}, "components": [{"type": "Camera"}]},
        {"name": "Lamp", "components": [{"type": "Light", "fields": {"color": [1, 1, 1, 1]}}]},
        {"name": "Card", "transform": {"rotation": [-90, 0, 0]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Checker"}}]}]})");
    const ScreenCapture capture = renderer().captureFrame();
    const glm::ivec2 centre = kScreen / 2;
    // Four squares of the checker meet in the middle: light ones and blue ones around it.
    EXPECT_GT(countAround(capture, centre, 60, bluish), 200);
    EXPECT_GT(countAround(capture, centre, 60, [](glm::u8vec4 p) { return p.r > 100 && p.g > 100 && p.b > 100; }), 200);
    EXPECT_EQ(countAround(capture, centre, 60, magenta), 0);
}

// Colour changes along a row just below the middle, across the card's middle 60 %, light to blue or back.
int checkerEdgesAcrossTheMiddle(const ScreenCapture& capture) {
    auto light = [](glm::u8vec4 p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    int edges = 0;
    bool wasBlue = false;
    const int y = capture.size.y / 2 + 40; // off the untiled checker's middle edge
    for (int x = capture.size.x / 2 - 110; x <= capture.size.x / 2 + 110; ++x) {
        const glm::u8vec4 p = capture.pixel(x, y);
        if (!bluish(p) && !light(p)) continue;
        if (x > capture.size.x / 2 - 110 && bluish(p) != wasBlue) ++edges;
        wasBlue = bluish(p);
    }
    return edges;
}

TEST_F(RenderTest, MaterialTilesItsTextureAndAddsItsEmission) {
    world.sceneFromJson(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -1.2]}, "components": [{"type": "Camera"}]},
        {"name": "Lamp", "components": [{"type": "Light", "fields": {"color": [1, 1, 1, 1]}}]},
        {"name": "Card", "transform": {"rotation": [-90, 0, 0]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Checker"}}]}]})");
    Material& checker = *world.engine().resources().materials().load("RENDERCHECK/Checker");
    const int untiled = checkerEdgesAcrossTheMiddle(renderer().captureFrame());
    checker.setColor("_MainTex_ST", {4.0f, 4.0f, 0.0f, 0.0f});
    world.step();
    const int tiled = checkerEdgesAcrossTheMiddle(renderer().captureFrame());
    EXPECT_GE(untiled, 1);
    EXPECT_GE(tiled, 3 * untiled);

    checker.setColor("_Color", {0.0f, 0.0f, 0.0f, 1.0f});
    checker.setColor("_EmissionColor", {0.0f, 0.8f, 0.0f, 1.0f});
    world.step();
    const glm::u8vec4 centre = renderer().captureFrame().pixel(kScreen.x / 2, kScreen.y / 2);
    EXPECT_GT(centre.g, 180);
    EXPECT_LT(centre.r, 40);
    EXPECT_LT(centre.b, 40);
}

struct StandInCase {
    const char* name;
    const char* fields;
    const char* logged;
};

class StandInTest : public RenderTest, public ::testing::WithParamInterface<StandInCase> {};

TEST_P(StandInTest, DrawsMagentaAndSaysSoOnce) {
    const StandInCase& c = GetParam();
    world.sceneFromJson(std::string(R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -3]}, "components": [{"type": "Camera"}]},
        {"name": "Thing", "components": [{"type": "MeshRenderer", "fields": )") + c.fields + "}]}]}");
    world.step(5);
    const ScreenCapture capture = renderer().captureFrame();
    EXPECT_TRUE(magenta(capture.pixel(kScreen.x / 2, kScreen.y / 2)));
    EXPECT_EQ(world.logLinesContaining("MeshRenderer on 'Thing' draws in magenta: " + std::string(c.logged)), 1u);
    EXPECT_TRUE(world.engine().findFirst<MeshRenderer>()->drawsStandIn);
}

INSTANTIATE_TEST_SUITE_P(
    MissingParts, StandInTest,
    ::testing::Values(StandInCase{"NoMaterial", R"({"mesh": "Box"})", "it has no material"},
                      StandInCase{"UnreadableTexture", R"({"mesh": "Box", "material": "RENDERCHECK/MissingTexture"})",
                                  "texture 'RENDERCHECK/NoSuchTexture' of material 'RENDERCHECK/MissingTexture' cannot be read"},
                      StandInCase{"MissingMesh", R"({"mesh": "SHAPES/NoSuchMesh", "material": "RENDERCHECK/Box"})",
                                  "mesh 'SHAPES/NoSuchMesh' is missing"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, EnabledCamerasDrawInDepthOrderIntoTheirRects) {
    Scene& scene = world.sceneFromJson(R"({"objects": [
        {"name": "Back", "components": [{"type": "Camera", "fields": {"depth": 0, "backgroundColor": [1, 0, 0, 1]}}]},
        {"name": "Front", "components": [{"type": "Camera", "fields": {"depth": 1, "rect": [0.5, 0, 0.5, 1],
                                                                       "backgroundColor": [0, 0, 1, 1]}}]},
        {"name": "Under", "components": [{"type": "Camera", "fields": {"depth": -1, "backgroundColor": [0, 1, 0, 1]}}]}]})");
    ScreenCapture capture = renderer().captureFrame();
    // "Under" drew first and "Back" cleared over it; "Front" drew last into the right half.
    EXPECT_EQ(capture.pixel(10, 10), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(capture.pixel(kScreen.x - 10, 10), glm::u8vec4(0, 0, 255, 255));
    scene.find("Front")->getComponent<Camera>()->enabled(false);
    capture = renderer().captureFrame();
    EXPECT_EQ(capture.pixel(kScreen.x - 10, 10), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(RenderTest, MinimisingLosingFocusOrAPhonesBackgroundPausesTheAppAndComingBackResumesIt) {
    world.loadScene("RenderCheck");
    sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(world.engine().applicationPaused());
    const int64_t frames = Time::frameCount();
    world.step(3);
    EXPECT_EQ(Time::frameCount(), frames + 3);
    sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(world.engine().applicationPaused());
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(world.engine().applicationPaused());
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(world.engine().applicationPaused());
    const auto appEvent = [this](SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        window().handle(e);
    };
    appEvent(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_TRUE(world.engine().applicationPaused());
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(world.engine().applicationPaused()) << "the app stays in the background until it is brought back";
    appEvent(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_FALSE(world.engine().applicationPaused());
    EXPECT_EQ(world.trace("app_pause").size(), 6u);
}

TEST_F(RenderTest, AWindowOfOnePixelKeepsRunningAndDrawing) {
    world.loadScene("RenderCheck");
    window().window().resize({1, 1});
    sendWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    world.step(3);
    const ScreenCapture capture = renderer().captureFrame();
    EXPECT_GE(capture.size.x, 1);
    EXPECT_EQ(capture.rgba.size(), static_cast<std::size_t>(capture.size.x * capture.size.y * 4));
    window().window().resize(kScreen);
    world.step();
    EXPECT_EQ(renderer().captureFrame().size, window().window().drawableSize());
}

// Records the sizes the window tells its listeners.
struct SizeRecorder : InputListener {
    std::vector<glm::ivec2> told;
    void screenResized(glm::ivec2 size) override { told.push_back(size); }
};

TEST_F(RenderTest, TheUiAndTheListenersFollowTheDrawableWithOrWithoutASizeEvent) {
    auto& canvas = world.sceneFromJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    const SceneObject& root = *canvas.find("Canvas");
    SizeRecorder recorder;
    window().addListener(recorder);
    struct Case {
        glm::ivec2 size;
        bool sizeEvent;
    };
    const std::vector<Case> cases = {{{800, 450}, true}, {{500, 300}, false}, {kScreen, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << (c.sizeEvent ? "" : " without a size event"));
        window().window().resize(c.size);
        if (!c.sizeEvent) SDL_FlushEvent(SDL_WINDOWEVENT);
        world.step();
        ASSERT_EQ(window().window().drawableSize(), c.size);
        EXPECT_EQ(glm::ivec2(Screen::width(), Screen::height()), c.size);
        const ui::Rect rect = ui::UiLayout::screenRect(root);
        EXPECT_EQ(glm::ivec2(rect.width, rect.height), c.size) << "the canvas covers the drawable";
    }
    const std::vector<glm::ivec2> once = {{800, 450}, {500, 300}, kScreen};
    EXPECT_EQ(recorder.told, once) << "each change is told once";
    window().removeListener(recorder);
}

// Records what the window reports.
struct Recorder : InputListener {
    std::vector<std::string> heard;
    void keyChanged(KeyCode key, bool down) override { heard.push_back(fmt::format("key {} {}", codeOf(key), down)); }
    void pointerDown(int32_t id, glm::vec2 at) override { heard.push_back(fmt::format("down {} {} {}", id, at.x, at.y)); }
    void pointerUp(int32_t id) override { heard.push_back(fmt::format("up {}", id)); }
    void pointerCanceled(int32_t id) override { heard.push_back(fmt::format("canceled {}", id)); }
};

TEST_F(RenderTest, PlatformEventsReachListenersInTheEnginesTerms) {
    Recorder recorder;
    window().addListener(recorder);
    const auto key = [&](SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.repeat = repeat ? 1 : 0;
        window().handle(e);
    };
    const auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        window().handle(e);
    };
    key(SDLK_LEFT, true);
    key(SDLK_LEFT, true, true); // a held key's repeats are not new presses
    key(SDLK_LEFT, false);
    key(SDLK_SPACE, true);
    key(SDLK_F3, true);
    key(SDLK_AC_BACK, true); // a phone's back key
    mouse(SDL_MOUSEBUTTONDOWN, 100, 60); // y counts down from the top; ours counts up
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window().removeListener(recorder);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"key 276 true", "key 276 false", "key 32 true", "key 284 true",
                                                        "key 27 true", "down 0 100 300", "canceled 0"}));
    // F3 went to the renderer too: the frame-time readout is on.
    EXPECT_TRUE(renderer().frameTimeShown());
}

// Takes the pointers that go down in its left half, as an ad over the game's controls does.
struct Claimer : Recorder {
    bool claimsPointer(int32_t, glm::vec2 at) override { return at.x < 320.0f; }
    void pointerMoved(int32_t id, glm::vec2) override { heard.push_back(fmt::format("moved {}", id)); }
};
struct MoveRecorder : Recorder {
    void pointerMoved(int32_t id, glm::vec2) override { heard.push_back(fmt::format("moved {}", id)); }
};

TEST_F(RenderTest, APointerClaimedAsItGoesDownReachesOnlyItsClaimantUntilItEnds) {
    MoveRecorder before; // added first, but claims nothing
    Claimer claimer;
    MoveRecorder after;
    for (InputListener* l : std::initializer_list<InputListener*>{&before, &claimer, &after}) window().addListener(*l);
    const auto mouse = [&](Uint32 type, int x) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = 100;
        e.motion.x = x;
        e.motion.y = 100;
        window().handle(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 100); // claimed
    mouse(SDL_MOUSEMOTION, 500);     // still the claimant's, wherever it goes
    mouse(SDL_MOUSEBUTTONUP, 500);
    mouse(SDL_MOUSEBUTTONDOWN, 500); // not claimed: everyone hears it
    mouse(SDL_MOUSEBUTTONUP, 500);
    mouse(SDL_MOUSEBUTTONDOWN, 100);
    sendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // the cancel goes where the pointer went
    for (InputListener* l : std::initializer_list<InputListener*>{&before, &claimer, &after}) window().removeListener(*l);
    const std::vector<std::string> unclaimed{"down 0 500 260", "up 0"};
    EXPECT_EQ(before.heard, unclaimed);
    EXPECT_EQ(after.heard, unclaimed);
    EXPECT_EQ(claimer.heard, (std::vector<std::string>{"down 0 100 260", "moved 0", "up 0", "down 0 500 260", "up 0",
                                                       "down 0 100 260", "canceled 0"}));
}

// Claims everything, at the rank it is given.
struct RankedClaimer : Recorder {
    explicit RankedClaimer(int claimRank) : rank(claimRank) {}
    bool claimsPointer(int32_t, glm::vec2) override { return true; }
    int pointerClaimRank() const override { return rank; }
    int rank;
};

TEST_F(RenderTest, AnOverlayRankedAboveTheOthersClaimsFirstWhenAddedLast) {
    RankedClaimer plain(0);
    RankedClaimer overlay(InputListener::kOverlayRank);
    window().addListener(plain);
    window().addListener(overlay);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;
    window().handle(e);
    window().removeListener(plain);
    window().removeListener(overlay);
    EXPECT_TRUE(plain.heard.empty());
    EXPECT_EQ(overlay.heard, (std::vector<std::string>{"down 0 10 350"}));
}

TEST_F(RenderTest, FrameTimeReadoutDrawsBarsInTheBottomLeftCorner) {
    world.loadScene("RenderCheck");
    renderer().showFrameTime(true);
    world.step(10);
    const ScreenCapture capture = renderer().captureFrame();
    // The black panel behind the bars, and the white 1/60 s line across it, 8 + 66.7 pixels up.
    const auto white = [](glm::u8vec4 p) { return p == glm::u8vec4(255, 255, 255, 255); };
    EXPECT_GE(countAround(capture, {300, kScreen.y - 75}, 2, white), 5);
    EXPECT_EQ(capture.pixel(7, kScreen.y - 8), glm::u8vec4(0, 0, 0, 255));
}

// An outline colours the four edges of its rectangle and nothing inside them: half-transparent
// over a red fill, its edges blend, and the middle keeps the fill's colour exactly.
TEST_F(RenderTest, AnOutlineLeavesTheMiddleOfItsRectangleUntouched) {
    struct Framed : ScreenOverlay {
        void drawOverlay(ScreenPainter& painter, glm::ivec2) override {
            painter.fill({100.0f, 100.0f, 200.0f, 100.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
            painter.outline({100.0f, 100.0f, 200.0f, 100.0f}, 10.0f, {0.0f, 1.0f, 0.0f, 0.5f});
        }
    } framed;
    world.loadScene("RenderCheck");
    renderer().addOverlay(framed);
    world.step(2);
    const ScreenCapture capture = renderer().captureFrame();
    renderer().removeOverlay(framed);
    // Captures count y from the top: the rectangle spans rows 360-200 to 360-100.
    const auto blended = [](glm::u8vec4 p) { return p.r > 100 && p.r < 160 && p.g > 100 && p.g < 160 && p.b < 10; };
    for (glm::ivec2 edge : {glm::ivec2{105, 250}, glm::ivec2{295, 250}, glm::ivec2{200, 165}, glm::ivec2{200, 255}})
        EXPECT_TRUE(blended(capture.pixel(edge.x, edge.y))) << edge.x << "," << edge.y;
    for (glm::ivec2 inside : {glm::ivec2{200, 210}, glm::ivec2{111, 211}, glm::ivec2{289, 249}})
        EXPECT_EQ(capture.pixel(inside.x, inside.y), glm::u8vec4(255, 0, 0, 255)) << inside.x << "," << inside.y;
}

// Boxes of one material and mesh are drawn together as instances of one draw: each must still
// stand where its own object is, and a box of another material between them keeps its colour.
// A box behind the camera is left out: it costs no draw.
TEST_F(RenderTest, BoxesDrawnTogetherEachStandAtTheirOwnPlaceInTheirMaterial) {
    std::string objects;
    const std::vector<float> redAt{-4.0f, -2.0f, 2.0f, 4.0f};
    for (float x : redAt)
        objects += fmt::format(R"(,{{"name": "Red{}", "transform": {{"position": [{}, 0.5, 0]}},
            "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Box"}}}}]}})", x, x);
    world.sceneFromJson(fmt::format(R"({{"objects": [
        {{"name": "Camera", "transform": {{"position": [0, 3, -6], "rotation": [22.6, 0, 0]}},
         "components": [{{"type": "Camera", "fields": {{"backgroundColor": [0, 0, 0, 1]}}}}]}},
        {{"name": "Sun", "transform": {{"rotation": [50, -30, 0]}}, "components": [{{"type": "Light", "fields": {{}}}}]}},
        {{"name": "Blue", "transform": {{"position": [0, 0.5, 0]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Blue"}}}}]}},
        {{"name": "BehindTheCamera", "transform": {{"position": [0, 0.5, -12]}},
         "components": [{{"type": "MeshRenderer", "fields": {{"mesh": "Box", "material": "RENDERCHECK/Yellow"}}}}]}}{}]}})",
                                    objects));
    world.step();
    // Counted in the frame that drew the shadow map: the capture after it keeps that map.
    const int draws = renderer().lastFrameSurfaceDraws();
    const ScreenCapture capture = renderer().captureFrame();
    const Camera& camera = *Camera::allCameras().front();
    for (float x : redAt)
        EXPECT_GT(countAround(capture, onScreen({x, 0.5f, 0}, camera, kScreen), 4, reddish), 60) << "the red box at x = " << x;
    EXPECT_GT(countAround(capture, onScreen({0, 0.5f, 0}, camera, kScreen), 4, bluish), 60) << "the blue box between them";
    EXPECT_EQ(countAround(capture, onScreen({-3, 0.5f, 0}, camera, kScreen), 2, reddish), 0) << "a gap between red boxes";
    // The sun's shadow pass draws every box of the mesh at once, whatever its material: the one
    // behind the camera too, which may cast a shadow into the view.
    EXPECT_EQ(draws, 3) << "one for the red boxes, one for the blue, none for the yellow, one for their shadows";
}

// The UI, the overlays and the world's instances are written into buffers that keep their
// storage: once the first frames have sized them, a frame asks the driver for no memory.
TEST_F(RenderTest, SteadyFramesGiveNoBufferANewStorage) {
    world.loadScene("RenderCheck");
    renderer().showFrameTime(true); // the readout's bars: shapes through the UI's painter
    world.step(5);
    const std::uint64_t sized = GlBuffer::allocations();
    world.step(30);
    (void)renderer().captureFrame();
    EXPECT_EQ(GlBuffer::allocations(), sized);
}

} // namespace
} // namespace engine
