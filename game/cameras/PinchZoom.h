#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "packages/touchinput/Touch.h"

namespace engine {
class Camera;
}

namespace game {

// Measures a two-finger pinch each physics step and publishes it as touchWhell: how many
// pixels the fingers closed by since the last input update (negative when they spread), 0
// without exactly two fingers. A pinch with a finger over a collider leaves the last value.
class PinchZoom : public engine::Component {
public:
    // How far from the camera a collider under a finger counts.
    static constexpr float kColliderReach = 100.0f;

    engine::Ref<engine::Camera> nGuiCam;
    float touchWhell = 0.0f;

    static void describe(engine::TypeBuilder<PinchZoom>& b);

    void fixedUpdate() override;

    // True when the finger lies over no collider within kColliderReach of nGuiCam.
    bool isValidTouch(const packages::touchinput::Touch& touch);

    // The distance of the two fingers before the last input update less their distance now.
    static float closing(const packages::touchinput::Touch& first, const packages::touchinput::Touch& second);
};

} // namespace game
