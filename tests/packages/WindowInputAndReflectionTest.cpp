// The touch-input package fed by a real window's events (SDL's offscreen driver), and the
// planar reflection and the on-screen driving buttons drawn by the real renderer.
#include "engine/platform/WindowSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/reflection/PlanarReflection.h"
#include "packages/touchinput/OnScreenControlsOverlay.h"
#include "packages/touchinput/TouchInput.h"
#include "packages/touchinput/PlatformInput.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace packages {
namespace {

using touchinput::TouchInput;

// Tests here push input in at the window or device end, step the world, then read either the
// static TouchInput state or the pixels of a captured frame. GoogleTest builds a new fixture for
// each test, so each one starts with its own world and window.
class WindowedPackagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The call returns an error text, empty on success. A failed ASSERT here leaves SetUp
        // before the package systems are added, and GoogleTest then skips the test body. Pixel
        // positions and the 360 in the mouse flips below depend on this size.
        ASSERT_EQ(world.openOffscreenWindow({640, 360}), "");
        addPackageSystems(world.engine());
    }

    // Static because it runs while the fixture is still being constructed, as the initializer of
    // world. The package types have to be registered for the scenes below to name components such
    // as PlanarReflection in their JSON.
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.registerTypes = [](engine::TypeRegistry& types) { registerPackageTypes(types); };
        return o;
    }

    // Hands the event straight to the window system instead of SDL's queue, so events arrive in
    // the order of the calls and nothing has to poll for them.
    void send(SDL_Event event) { world.engine().get<engine::WindowSystem>()->handle(event); }
    // Fills in just the event type and the keycode. A test that depends on scancode, modifiers or
    // repeat has to set them here too.
    void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        send(e);
    }
    // Takes a button event type, down or up: the position goes into the button part of SDL's event
    // union, which a motion event lays out differently. The point is in window coordinates, with y
    // counted from the top.
    void mouse(Uint32 type, glm::ivec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        send(e);
    }

    engine::TestWorld world{options()};
};

TEST_F(WindowedPackagesTest, KeysSteerAndBrakeThroughTheKeyboardSource) {
    key(SDLK_d, true);
    key(SDLK_SPACE, true);
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 1.0f);
    // 32 is the character code of the space bar, the same value as SDLK_SPACE.
    EXPECT_TRUE(TouchInput::GetKey(32));
    key(SDLK_d, false);
    key(SDLK_SPACE, false);
    // D and space are let go before Down is pressed, so the second half checks that released input
    // falls back to zero as well as that Down gives the negative end of the vertical axis.
    key(SDLK_DOWN, true);
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), -1.0f);
    EXPECT_FALSE(TouchInput::GetKey(32));
}

TEST_F(WindowedPackagesTest, TheMouseIsAFingerOnTheOnScreenButtonsLaidOutForTheWindow) {
    auto& input = *world.engine().get<touchinput::TouchInputSystem>();
    // The layout follows the window's 640 x 360, not the default 1280 x 720.
    const auto accelerate = input.controls().buttons()[2];
    // The button was picked by its place in the list, so a changed order stops the test here
    // instead of pressing the wrong control.
    ASSERT_EQ(accelerate.control, touchinput::OnScreenControl::Accelerate);
    EXPECT_LE(accelerate.area.max.x, 640.0f);
    // Button areas count y up from the bottom of the window, so the press and the release below
    // both turn it over with 360 - y: a centre at y = 60 is clicked at 300.
    const glm::vec2 centre = (accelerate.area.min + accelerate.area.max) * 0.5f;
    // Window coordinates count down from the top.
    mouse(SDL_MOUSEBUTTONDOWN, {static_cast<int>(centre.x), 360 - static_cast<int>(centre.y)});
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 1.0f);
    ASSERT_EQ(TouchInput::touchCount(), 1);
    // The mouse shows up as a touch with a fixed finger id of its own, which tells it apart from
    // other touches.
    EXPECT_EQ(TouchInput::GetTouch(0).fingerId, engine::WindowSystem::kMousePointer);
    mouse(SDL_MOUSEBUTTONUP, {static_cast<int>(centre.x), 360 - static_cast<int>(centre.y)});
    world.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), 0.0f);
}

TEST_F(WindowedPackagesTest, TheGamepadSteersWithTheStickAndDrivesWithTheTriggers) {
    engine::GamepadState pad;
    pad.leftStickX = -0.5f;
    pad.rightTrigger = 0.25f;
    pad.leftTrigger = 1.0f;
    pad.southButton = true;
    // The pad's state goes directly to the platform input, so the test needs no controller and no
    // SDL controller events.
    world.engine().get<touchinput::PlatformInput>()->gamepadChanged(pad);
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Horizontal"), -0.5f);
    // The vertical axis is the right trigger minus the left one: 0.25 - 1.0 = -0.75. Holding both
    // with unequal values shows that they are combined and that neither simply wins.
    EXPECT_FLOAT_EQ(TouchInput::GetAxis("Vertical"), -0.75f);
    // The south button answers to the same key code as the space bar.
    EXPECT_TRUE(TouchInput::GetKey(32));
}

TEST_F(WindowedPackagesTest, APlanarReflectionShowsWhatStandsAboveTheMirror) {
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [
        {"name": "Eye", "transform": {"position": [0, 3, -4], "rotation": [35, 0, 0]},
         "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "Light"}]},
        {"name": "Mirror", "transform": {"scale": [10, 1, 10]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Mirror"}},
                        {"type": "PlanarReflection", "fields": {"camera": "@Eye", "strength": 1.0}}]},
        {"name": "Box", "transform": {"position": [0, 1.5, 1]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "RENDERCHECK/Box"}}]},
        {"name": "Under", "transform": {"position": [0, -0.75, -1.5], "scale": [0.5, 0.5, 0.5]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "RENDERCHECK/Blue"}}]}]})");
    auto& renderer = *world.engine().get<engine::RenderSystem>();
    const engine::Camera& eye = *scene.find("Eye")->getComponent<engine::Camera>();
    // Where the box's mirror image (below the plane) shows: on the mirror, seen from the eye.
    const glm::vec4 clip = eye.projectionMatrix(640.0f / 360.0f) * eye.viewMatrix() * glm::vec4(0, -1.5f, 1, 1);
    // Dividing by w gives -1 to 1 across the view, scaled here to pixels. Rows count down from the
    // top, so y is negated: 1 lands on row 0, and -1 on 360. Eye and box both stand at x = 0,
    // which puts the image in the middle column, about 320.
    const glm::ivec2 image(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * 640.0f),
                           static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * 360.0f));
    // The mirror shows the box's underside, in the shade: a dark red. "Under" stands below the
    // mirror, between the mirrored eye and the box: the mirrored view's clip plane leaves it out.
    const auto red = [](glm::u8vec4 p) { return p.r > 30 && p.r > 3 * p.g && p.r > 3 * p.b; };
    // The one pixel checks two things: grey means no reflection, and blue means "Under" got into
    // the mirrored view. Both fail the red test, which wants red at more than three times green
    // and blue.
    EXPECT_TRUE(red(renderer.captureFrame().pixel(image.x, image.y)));
    // The same pixel is read again with just the reflection off, which proves that the red came
    // from the mirror and not from the box seen directly. No step lies between, so the change has
    // to count at the next capture.
    scene.find("Mirror")->getComponent<reflection::PlanarReflection>()->enabled(false);
    EXPECT_FALSE(red(renderer.captureFrame().pixel(image.x, image.y))) << "without the reflection the mirror is grey";
}

TEST_F(WindowedPackagesTest, APlanarReflectionShowsTheSkyOfACameraThatDrawsIt) {
    // Zenith and horizon share one colour and the sun's glow is off, so the sky looks alike in
    // every direction and the test need not work out which part the mirror shows. In bytes the
    // colour is 0.1, 0.8 and 0.2 times 255, about 26, 204 and 51.
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [
        {"name": "Eye", "transform": {"position": [0, 3, -4], "rotation": [35, 0, 0]},
         "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1], "clearFlags": "Skybox"}}]},
        {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "components": [{"type": "Light"}]},
        {"name": "Sky", "components": [{"type": "Sky", "fields": {"zenithColor": [0.1, 0.8, 0.2, 1],
                                                                  "horizonColor": [0.1, 0.8, 0.2, 1], "sunGlow": 0}}]},
        {"name": "Mirror", "transform": {"scale": [10, 1, 10]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "RENDERCHECK/Mirror"}},
                        {"type": "PlanarReflection", "fields": {"camera": "@Eye", "strength": 1.0}}]}]})");
    auto& renderer = *world.engine().get<engine::RenderSystem>();
    // The middle of the view is on the mirror, which shows the sky above it.
    const auto skyGreen = [](glm::u8vec4 p) { return std::abs(p.r - 26) < 6 && std::abs(p.g - 204) < 6 && std::abs(p.b - 51) < 6; };
    EXPECT_TRUE(skyGreen(renderer.captureFrame().pixel(320, 180)));
    scene.find("Eye")->getComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::SolidColor;
    EXPECT_FALSE(skyGreen(renderer.captureFrame().pixel(320, 180))) << "a camera without the sky sees none in the mirror";
}

// The capture's pixel at a share of a button's square (0,0 its bottom left).
glm::u8vec4 pixelOf(const engine::ScreenCapture& capture, const touchinput::OnScreenButton& button, glm::vec2 share) {
    const glm::vec2 at = button.area.min + (button.area.max - button.area.min) * share;
    // Areas count up from the bottom and capture rows down from the top. The extra 1 keeps the
    // pixel inside the image: in 360 rows, y = 0 becomes row 359, the last one.
    return capture.pixel(static_cast<int>(at.x), capture.size.y - 1 - static_cast<int>(at.y));
}

// All three channels must be bright, so a strongly coloured or darkened pixel does not pass for a
// glyph.
bool whitish(glm::u8vec4 p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST_F(WindowedPackagesTest, OnScreenButtonsShowOverTheWorldWithTheirGlyphsAndF2HidesThem) {
    world.loadScene("RenderCheck");
    world.step(2);
    auto& renderer = *world.engine().get<engine::RenderSystem>();
    const auto& buttons = world.engine().get<touchinput::TouchInputSystem>()->controls().buttons();
    // Stops the test before the fixed indices below are used.
    ASSERT_EQ(buttons.size(), 5u);
    engine::ScreenCapture capture = renderer.captureFrame();
    // Each button's glyph covers its centre; a corner of its face is darkened, not glyph.
    for (const auto& button : buttons) {
        EXPECT_TRUE(whitish(pixelOf(capture, button, {0.5f, 0.5f}))) << static_cast<int>(button.control);
        // These checks also rest on the scene: what lies behind the buttons must not be near white
        // itself, here or at the centres once the buttons are hidden.
        EXPECT_FALSE(whitish(pixelOf(capture, button, {0.1f, 0.1f}))) << static_cast<int>(button.control);
    }
    // The arrows point their ways: the left one's tip is left of the centre, the right one's right.
    EXPECT_TRUE(whitish(pixelOf(capture, buttons[0], {0.32f, 0.5f})));
    // Sampling both sides of the centre catches swapped arrows and a glyph that fills the face
    // evenly.
    EXPECT_FALSE(whitish(pixelOf(capture, buttons[0], {0.72f, 0.5f})));
    EXPECT_TRUE(whitish(pixelOf(capture, buttons[1], {0.68f, 0.5f})));
    EXPECT_FALSE(whitish(pixelOf(capture, buttons[1], {0.28f, 0.5f})));
    const glm::u8vec4 faceBefore = pixelOf(capture, buttons[2], {0.1f, 0.1f});

    // A finger on accelerate lights its face.
    const glm::vec2 centre = (buttons[2].area.min + buttons[2].area.max) * 0.5f;
    mouse(SDL_MOUSEBUTTONDOWN, {static_cast<int>(centre.x), 360 - static_cast<int>(centre.y)});
    world.step();
    capture = renderer.captureFrame();
    // The bytes are widened to int before adding, so the sum cannot wrap past 255.
    EXPECT_GT(pixelOf(capture, buttons[2], {0.1f, 0.1f}).r, faceBefore.r + 60);
    mouse(SDL_MOUSEBUTTONUP, {static_cast<int>(centre.x), 360 - static_cast<int>(centre.y)});

    // A full press and release must hide the buttons once; if the release toggled too, they would
    // be back.
    key(SDLK_F2, true);
    key(SDLK_F2, false);
    world.step();
    EXPECT_FALSE(world.engine().get<touchinput::OnScreenControlsOverlay>()->shown());
    capture = renderer.captureFrame();
    for (const auto& button : buttons) EXPECT_FALSE(whitish(pixelOf(capture, button, {0.5f, 0.5f})));
}

TEST_F(WindowedPackagesTest, OnScreenButtonsStayAwayWhereNoCameraDrawsTheWorld) {
    // With no camera in the scene the frame is plain opaque black, so any trace of a button shows
    // up in the exact comparison.
    world.sceneFromJson(R"({"objects": [{"name": "Nothing"}]})");
    const engine::ScreenCapture capture = world.engine().get<engine::RenderSystem>()->captureFrame();
    for (const auto& button : world.engine().get<touchinput::TouchInputSystem>()->controls().buttons())
        EXPECT_EQ(pixelOf(capture, button, {0.5f, 0.5f}), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(WindowedPackagesTest, OnScreenButtonsStayAwayFromAWorldShownButNotDriven) {
    // The black background makes an untouched pixel exactly black, while the camera rules out the
    // missing-camera reason for hiding the buttons. That leaves the HideOnScreenControls component
    // as the cause.
    engine::Scene& scene = world.sceneFromJson(R"({"objects": [
        {"name": "Eye", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
        {"name": "Showroom", "components": [{"type": "HideOnScreenControls"}]}]})");
    auto& renderer = *world.engine().get<engine::RenderSystem>();
    const auto& buttons = world.engine().get<touchinput::TouchInputSystem>()->controls().buttons();
    engine::ScreenCapture capture = renderer.captureFrame();
    for (const auto& button : buttons) EXPECT_EQ(pixelOf(capture, button, {0.5f, 0.5f}), glm::u8vec4(0, 0, 0, 255));
    // Deactivating the object is enough to end its effect, and the next capture must show it
    // without a world step in between.
    scene.find("Showroom")->setActive(false);
    capture = renderer.captureFrame();
    for (const auto& button : buttons) EXPECT_TRUE(whitish(pixelOf(capture, button, {0.5f, 0.5f}))) << "back once it is gone";
}

} // namespace
} // namespace packages
