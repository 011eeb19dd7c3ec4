/*
 * Measures how far two fingers closed and skips pinches over a collider. In each physics step
 * fixedUpdate checks both touches with a ray from the camera and, if both pass, stores the result
 * of closing in touchWhell. closing uses no state, so MainMenuCamController takes the same measure
 * without the collider check.
 */
#include "game/cameras/PinchZoom.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/touchinput/TouchInput.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace game {
namespace {

using packages::touchinput::Touch;
using packages::touchinput::TouchInput;

// The world point at a screen position and clip depth (-1 near, 1 far) of the camera.
glm::vec3 unproject(const engine::Camera& camera, glm::vec2 pixel, float depth) {
    const glm::vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    // Projection times view leads from world to clip space, so the inverse of that product leads
    // back.
    const glm::mat4 clipToWorld = glm::inverse(camera.projectionMatrix(screen.x / screen.y) * camera.viewMatrix());
    // Maps pixels to the range -1 to 1: on a screen 1000 pixels wide, 250 becomes 0.25 * 2 - 1 =
    // -0.5.
    const glm::vec2 ndc = pixel / screen * 2.0f - 1.0f;
    const glm::vec4 world = clipToWorld * glm::vec4(ndc, depth, 1.0f);
    // A perspective projection leaves w different from 1; the point is right only after dividing
    // by it.
    return glm::vec3(world) / world.w;
}

} // namespace

void PinchZoom::describe(engine::TypeBuilder<PinchZoom>& b) {
    b.field("nGuiCam", &PinchZoom::nGuiCam).runtime("touchWhell", &PinchZoom::touchWhell);
}

float PinchZoom::closing(const Touch& first, const Touch& second) {
    const float now = glm::distance(first.position, second.position);
    // Taking off each delta gives the earlier positions. Fingers now at x 100 and 400 with deltas
    // -10 and 20 were at 110 and 380, so the distance went from 270 to 300 and the result is -30,
    // a spread.
    const float before = glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
    return before - now;
}

void PinchZoom::fixedUpdate() {
    if (TouchInput::touchCount() != 2) {
        touchWhell = 0.0f;
        return;
    }
    const Touch first = TouchInput::GetTouch(0);
    const Touch second = TouchInput::GetTouch(1);
    if (!isValidTouch(first) || !isValidTouch(second)) return;
    touchWhell = closing(first, second);
}

bool PinchZoom::isValidTouch(const Touch& touch) {
    // Without a camera or a world nothing can be under the finger.
    const engine::Camera* camera = engine::ComponentFaults::reach(*this, nGuiCam, "nGuiCam");
    auto* physics = engine::Engine::current().get<engine::PhysicsWorld>();
    if (!camera || !physics) return true;
    const glm::vec3 origin = unproject(*camera, touch.position, -1.0f);
    // From the near point to the far point under the same pixel, which suits perspective and
    // orthographic cameras alike.
    const glm::vec3 direction = unproject(*camera, touch.position, 1.0f) - origin;
    engine::RaycastOptions options;
    options.maxDistance = kColliderReach;
    return !physics->raycast(origin, direction, options).has_value();
}

} // namespace game
