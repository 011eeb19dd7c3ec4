// The menu's showcase camera (one finger turns its pivot, two zoom its view) and the pinch
// measure, fed by real touches through the touch-input package.
#include "GameWorld.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/cameras/MainMenuCamController.h"
#include "game/cameras/PinchZoom.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <fmt/format.h>

using namespace game;

namespace {

// Drives the menu camera and the pinch measure through the touch screen of the touch-input
// package, with a few direct calls where no finger is needed. Each test builds a small scene, puts
// fingers down, moves them and steps the world, because the components react to a touch only
// during a step. The results are read from the pivot's angles, the camera's field of view and the
// components' own fields. The pinch tests reuse the fixture with a scene of their own.
class ShowcaseCameraTest : public game::testing::GameWorldTest {
protected:
    ShowcaseCameraTest() : GameWorldTest(stepPerFrame()) { world.engine().add<packages::touchinput::TouchInputSystem>(); }
    // One physics step a frame, so every touch phase reaches the camera.
    static engine::TestWorld::Options stepPerFrame() {
        engine::TestWorld::Options o = options();
        o.frameTime = 0.02f;
        return o;
    }

    // Pivot turned (15, 30, 0), camera at 60 degrees; pitch 5..40, view 30..70 degrees.
    MainMenuCamController& showcase(bool gameplay = false) {
        // The doubled braces are escapes for the formatter and come out as single ones; the lone
        // pair after ISGamePlay is the only placeholder and receives true or false, both valid
        // JSON.
        engine::Scene& scene = world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Pivot", "transform": {{"rotation": [15, 30, 0]}}, "children": [
                {{"name": "Cam", "transform": {{"position": [0, 0, -8]}}, "components": [{{"type": "Camera", "fields": {{"fieldOfView": 60}}}}]}}]}},
            {{"name": "Showcase", "components": [{{"type": "MainMenuCamController", "fields": {{
                "ISGamePlay": {}, "_cameraPivot": "@Pivot", "_rotateSpeed": 0.5, "_dir": 1, "minXRot": 5, "maxXRot": 40,
                "_mainCamera": "@Pivot/Cam#Camera", "minZoomOut": 30, "maxZoomOut": 70}}}}]}}]}})",
                                                              gameplay));
        // Both pointers refer to objects of the scene just built, so they are set again on every
        // call and must not be used before the first one.
        pivot_ = scene.find("Pivot");
        camera_ = scene.find("Pivot/Cam")->getComponent<engine::Camera>();
        world.step();
        return *scene.find("Showcase")->getComponent<MainMenuCamController>();
    }
    packages::touchinput::TouchTracker& screen() { return world.engine().get<packages::touchinput::TouchInputSystem>()->touchScreen(); }
    glm::vec3 pivotAngles() const { return pivot_->transform().eulerAngles(); }

    engine::SceneObject* pivot_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(ShowcaseCameraTest, ZoomNarrowsTheViewWithinItsLimitsAndTheTurningRateFollows) {
    struct Case {
        float zoom, fieldOfView;
    };
    MainMenuCamController& cam = showcase();
    // The cases build on each other from 60 degrees: 60 - 10 = 50, then 50 - 100 stops at 30, 30 -
    // 5 stays at 30, 30 + 15 = 45, and 45 + 100 stops at 70. Reordering them changes the expected
    // values.
    for (const Case& c : {Case{10, 50}, Case{100, 30}, Case{5, 30}, Case{-15, 45}, Case{-100, 70}}) {
        SCOPED_TRACE(c.zoom);
        cam.Zoom(c.zoom);
        EXPECT_FLOAT_EQ(camera_->fieldOfView, c.fieldOfView);
        // A view of 50 degrees gives a rate of 0.1, replacing the 0.5 the scene was loaded with; a
        // narrower view turns more slowly.
        EXPECT_FLOAT_EQ(cam._rotateSpeed, c.fieldOfView * 0.2f / 100.0f) << "recomputed even at a limit";
    }
}

TEST_F(ShowcaseCameraTest, OneFingerTurnsFromWhereItWentDownPitchHeldAtItsLimit) {
    MainMenuCamController& cam = showcase();
    screen().fingerDown(0, {500, 300});
    world.step();
    EXPECT_EQ(cam.initTouch.position, glm::vec2(500, 300));
    // 100 px left and 2000 px up of the start: yaw +1 and pitch +20 a step (0.02 s x 0.5).
    for (int k = 0; k < 3; ++k) {
        // The extra pixel per round makes the finger move in every step, since a resting finger
        // does not turn the pivot. The offset is taken from the start point, not from the last
        // position, so each step adds the full amount: yaw goes 30, 31, 32, 33, while pitch would
        // pass 15 + 20 = 35 and stops at 40.
        screen().fingerMoved(0, {400.0f, 2300.0f + static_cast<float>(k)});
        world.step();
    }
    EXPECT_FLOAT_EQ(cam.rotX, 40.0f) << "held at maxXRot";
    EXPECT_NEAR(cam.rotY, 33.0f, 1e-3f) << "yaw keeps turning";
    EXPECT_NEAR(pivotAngles().x, 40.0f, 1e-3f);
    EXPECT_NEAR(pivotAngles().y, 33.0f, 1e-3f);
    world.step(3);
    EXPECT_NEAR(cam.rotY, 33.0f, 1e-3f) << "a finger that stays put does not turn";
    screen().fingerUp(0);
    world.step();
    EXPECT_EQ(cam.initTouch.position, glm::vec2(0, 0)) << "cleared when the touch ends";
}

TEST_F(ShowcaseCameraTest, ACancelledTouchKeepsItsStartAndThePitchLimitHoldsBelowToo) {
    MainMenuCamController& cam = showcase();
    screen().fingerDown(0, {500, 300});
    world.step();
    screen().fingerMoved(0, {500, -700});
    world.step();
    EXPECT_FLOAT_EQ(cam.rotX, 5.0f) << "held at minXRot";
    screen().fingerCanceled(0);
    world.step();
    // Unlike a lifted finger, which resets the start to zero, a cancelled one leaves it where the
    // touch went down.
    EXPECT_EQ(cam.initTouch.position, glm::vec2(500, 300));
}

// The gap grows from 200 to 300 pixels, and those 100 pixels take one degree off the 60. In
// gameplay mode the same spread must leave the view alone.
TEST_F(ShowcaseCameraTest, SpreadingTwoFingersBy100PixelsNarrowsTheViewOneDegreeOutsideGameplay) {
    for (bool gameplay : {false, true}) {
        SCOPED_TRACE(gameplay);
        showcase(gameplay);
        screen().fingerDown(0, {400, 360});
        screen().fingerDown(1, {600, 360});
        world.step();
        screen().fingerMoved(0, {350, 360});
        screen().fingerMoved(1, {650, 360});
        world.step();
        EXPECT_FLOAT_EQ(camera_->fieldOfView, gameplay ? 60.0f : 59.0f);
        // The rounds share one touch screen, so both fingers are lifted before the next scene is
        // built.
        screen().fingerUp(0);
        screen().fingerUp(1);
        world.step(2);
    }
}

TEST_F(ShowcaseCameraTest, GameplayModeStartsEachTouchFromThePivotsActualAngles) {
    for (bool gameplay : {false, true}) {
        SCOPED_TRACE(gameplay);
        MainMenuCamController& cam = showcase(gameplay);
        // Turns the pivot without telling the controller, which still holds the yaw of 30 from the
        // scene. Only gameplay mode reads the pivot again when a touch begins and so arrives at
        // 90.
        pivot_->transform().eulerAngles({25, 90, 0});
        screen().fingerDown(0, {500, 300});
        world.step();
        EXPECT_FLOAT_EQ(cam.rotY, gameplay ? 90.0f : 30.0f);
        screen().fingerUp(0);
        world.step(2);
    }
}

class PinchZoomTest : public ShowcaseCameraTest {
protected:
    // A camera at the origin looking along +z at a box that fills the middle of the screen.
    PinchZoom& pinch() {
        engine::Scene& scene = world.sceneFromJson(R"({"objects": [
            {"name": "Cam", "components": [{"type": "Camera"}]},
            {"name": "Box", "transform": {"position": [0, 0, 10]}, "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}]},
            {"name": "Pinch", "components": [{"type": "PinchZoom", "fields": {"nGuiCam": "@Cam#Camera"}}]}]})", "Pinch");
        world.step();
        return *scene.find("Pinch")->getComponent<PinchZoom>();
    }
};

TEST_F(PinchZoomTest, ClosingFingersOffCollidersCountAndAFingerOnOneKeepsTheLastValue) {
    PinchZoom& zoom = pinch();
    EXPECT_TRUE(zoom.isValidTouch({0, {100, 100}, {0, 0}, packages::touchinput::TouchPhase::Began}));
    // The middle of the screen lies over the box, so a touch beginning there is not valid, while
    // the one near the corner meets no collider.
    EXPECT_FALSE(zoom.isValidTouch({0, {640, 360}, {0, 0}, packages::touchinput::TouchPhase::Began}));

    screen().fingerDown(0, {100, 100});
    screen().fingerDown(1, {300, 100});
    world.step();
    // The gap shrinks from 200 to 140 pixels, which gives the 60 expected below.
    screen().fingerMoved(0, {130, 100});
    screen().fingerMoved(1, {270, 100});
    world.step();
    EXPECT_FLOAT_EQ(zoom.touchWhell, 60.0f) << "positive as the fingers close";

    // The gap changes a lot here, yet the value must stay at 60 because one of the two fingers is
    // now over a collider.
    screen().fingerMoved(1, {640, 360});
    world.step();
    EXPECT_FLOAT_EQ(zoom.touchWhell, 60.0f) << "a finger over the box leaves it";

    screen().fingerUp(1);
    world.step();
    world.step();
    EXPECT_FLOAT_EQ(zoom.touchWhell, 0.0f) << "one finger resets it";
}

} // namespace
