#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "packages/touchinput/Touch.h"

#include <cstdint>

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

namespace game {

// The menu's showcase camera: a pivot the player turns with one finger (pitch held between
// minXRot and maxXRot, yaw free) and, outside gameplay mode, zooms with two by narrowing the
// camera's field of view. The turn is measured from where the finger went down, so a finger
// held away from it keeps turning the pivot while it moves.
class MainMenuCamController : public engine::Component {
public:
    // Spreading two fingers by this many pixels narrows the view by one degree.
    static constexpr float kPixelsPerDegree = 100.0f;

    bool ISGamePlay = false;
    packages::touchinput::Touch initTouch;
    engine::Ref<engine::SceneObject> _cameraPivot;
    float rotX = 0.0f;
    float rotY = 0.0f;
    float _rotateSpeed = 0.0f;
    int32_t _dir = 1;
    float minXRot = 0.0f;
    float maxXRot = 0.0f;
    engine::Ref<engine::Camera> _mainCamera;
    float minZoomOut = 0.0f;
    float maxZoomOut = 0.0f;

    static void describe(engine::TypeBuilder<MainMenuCamController>& b);

    void start() override;
    void fixedUpdate() override;

    // Narrows the field of view by value degrees (widens it for a negative value) within
    // [minZoomOut, maxZoomOut]; the turning rate follows the new field of view.
    void Zoom(float value);

private:
    void readPivotAngles();
    void turn(const packages::touchinput::Touch& touch);
    void pinch(const packages::touchinput::Touch& first, const packages::touchinput::Touch& second);
};

} // namespace game
