/*
 * Turns touches into a pivot rotation and a field of view. In each physics step one touch goes to
 * turn, and two go through pinch to Zoom unless ISGamePlay is set; other counts do nothing. turn
 * works on the angles kept in rotX and rotY, so these have to be read from the pivot first. Zoom
 * also rewrites _rotateSpeed, which turn uses.
 */
#include "game/cameras/MainMenuCamController.h"

#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/cameras/PinchZoom.h"
#include "packages/touchinput/TouchInput.h"

namespace game {
namespace {

using packages::touchinput::Touch;
using packages::touchinput::TouchInput;
using packages::touchinput::TouchPhase;

// Below the minimum gives the minimum, otherwise above the maximum gives the maximum.
float clampLowFirst(float value, float minimum, float maximum) {
    // Bounds in the wrong order still give a defined result, unlike with std::clamp: 5 between 10
    // and 3 gives 10.
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

} // namespace

void MainMenuCamController::describe(engine::TypeBuilder<MainMenuCamController>& b) {
    b.field("ISGamePlay", &MainMenuCamController::ISGamePlay)
        .field("_cameraPivot", &MainMenuCamController::_cameraPivot)
        .runtime("rotX", &MainMenuCamController::rotX)
        .runtime("rotY", &MainMenuCamController::rotY)
        .field("_rotateSpeed", &MainMenuCamController::_rotateSpeed)
        .field("_dir", &MainMenuCamController::_dir)
        .field("minXRot", &MainMenuCamController::minXRot)
        .field("maxXRot", &MainMenuCamController::maxXRot)
        .field("_mainCamera", &MainMenuCamController::_mainCamera)
        .field("minZoomOut", &MainMenuCamController::minZoomOut)
        .field("maxZoomOut", &MainMenuCamController::maxZoomOut)
        .operation("Zoom", &MainMenuCamController::Zoom);
}

void MainMenuCamController::start() { readPivotAngles(); }

void MainMenuCamController::readPivotAngles() {
    if (engine::SceneObject* pivot = engine::ComponentFaults::reach(*this, _cameraPivot, "_cameraPivot")) {
        const glm::vec3 angles = pivot->transform().eulerAngles();
        rotX = angles.x;
        rotY = angles.y;
    }
}

void MainMenuCamController::fixedUpdate() {
    const int32_t count = TouchInput::touchCount();
    if (count == 1) turn(TouchInput::GetTouch(0));
    else if (count == 2 && !ISGamePlay) pinch(TouchInput::GetTouch(0), TouchInput::GetTouch(1));
}

void MainMenuCamController::turn(const Touch& touch) {
    switch (touch.phase) {
    case TouchPhase::Began:
        initTouch = touch;
        // Lets the turn go on from where the pivot stands now. With the old angles the first move
        // would jump back if the pivot had been turned by other means.
        if (ISGamePlay) readPivotAngles();
        return;
    case TouchPhase::Moved: {
        // Measured from the touch-down point, so the same offset counts again in each step with a
        // move. For a finger 100 pixels to the right, offset.x is -100; with a step of 0.02 s, a
        // speed of 0.12 and _dir 1 the rate is 0.0024, and rotY changes by -0.24 degrees per step.
        const glm::vec2 offset = initTouch.position - touch.position;
        const float rate = engine::Time::fixedDeltaTime() * _rotateSpeed * static_cast<float>(_dir);
        rotX = clampLowFirst(rotX - offset.y * rate, minXRot, maxXRot);
        rotY += offset.x * rate;
        // Roll is written as 0, so a roll set on the pivot is lost at the first move.
        if (engine::SceneObject* pivot = engine::ComponentFaults::reach(*this, _cameraPivot, "_cameraPivot"))
            pivot->transform().eulerAngles({rotX, rotY, 0.0f});
        return;
    }
    case TouchPhase::Ended:
        initTouch = Touch{};
        return;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        return;
    }
}

void MainMenuCamController::pinch(const Touch& first, const Touch& second) {
    // closing is negative for a spread, so the sign is turned: 50 pixels of spreading become
    // Zoom(0.5), a view half a degree narrower.
    Zoom(-PinchZoom::closing(first, second) / kPixelsPerDegree);
}

void MainMenuCamController::Zoom(float value) {
    engine::Camera* camera = engine::ComponentFaults::reach(*this, _mainCamera, "_mainCamera");
    if (!camera) return;
    camera->fieldOfView = clampLowFirst(camera->fieldOfView - value, minZoomOut, maxZoomOut);
    // Keeps turning slower in a narrow view: 60 degrees give 0.12 and 30 degrees give 0.06. The
    // configured speed holds only until the first zoom.
    _rotateSpeed = camera->fieldOfView * 0.2f / 100.0f;
}

} // namespace game
