/*
 * Moves a camera rig behind its target once per late update. Each update refreshes the heading,
 * derives the wanted position from it, moves the rig there and then turns it towards the look
 * point. The jump flag decides whether that happens at once or by a smoothed share of the way.
 */
#include "packages/camkit/FollowCamera.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace packages::camkit {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// The share of the way to close this frame when closing at speed per second.
float smoothing(float speed) { return 1.0f - std::exp(-speed * engine::Time::deltaTime()); }

} // namespace

void FollowCamera::describe(engine::TypeBuilder<FollowCamera>& b) {
    b.field("target", &FollowCamera::target);
    b.field("distance", &FollowCamera::distance);
    b.field("height", &FollowCamera::height);
    b.field("lookHeight", &FollowCamera::lookHeight);
    b.field("followSpeed", &FollowCamera::followSpeed);
    b.field("turnSpeed", &FollowCamera::turnSpeed);
    // The negated comparisons also refuse NaN, for which every >= is false; isfinite refuses
    // infinity as well.
    b.check([](const FollowCamera& c) -> std::string {
        if (!std::isfinite(c.height) || !std::isfinite(c.lookHeight)) return "height and lookHeight must be numbers";
        if (!(c.distance >= 0.0f) || !std::isfinite(c.distance)) return "distance must be 0 or more";
        if (!(c.followSpeed >= 0.0f) || !(c.turnSpeed >= 0.0f) || !std::isfinite(c.followSpeed) || !std::isfinite(c.turnSpeed))
            return "followSpeed and turnSpeed must be 0 or more";
        return {};
    });
}

void FollowCamera::SetTarget(engine::SceneObject* object) {
    target = object;
    jump_ = true;
}

void FollowCamera::updateHeading() {
    const glm::vec3 forward = target->transform().forward();
    const glm::vec3 flat(forward.x, 0.0f, forward.z);
    // Normalising a vector of almost no length would give a wild or NaN heading.
    if (glm::length(flat) > 1e-3f) heading_ = glm::normalize(flat);
}

// With the target at the origin heading along +z, distance 6 and height 2.5 give (0, 2.5, -6).
glm::vec3 FollowCamera::wantedPosition() const { return target->transform().position() - heading_ * distance + kUp * height; }

glm::vec3 FollowCamera::lookPoint() const { return target->transform().position() + kUp * lookHeight; }

void FollowCamera::lateUpdate() {
    if (!target) {
        // Whichever way a target arrives later, the rig jumps to it and does not glide in from
        // where it was left.
        jump_ = true;
        return;
    }
    updateHeading();
    engine::Transform& rig = transform();
    // Read before lookAt overwrites it, as the start of the smoothed turn.
    const glm::quat before = rig.rotation();
    const bool jumping = jump_;
    jump_ = false;
    // At speed 4 a frame of 0.1 s closes 1 - exp(-0.4), about 33% of the gap; two frames of 0.05 s
    // close the same share. The position must be set before lookAt, which aims from it.
    rig.position(jumping ? wantedPosition() : glm::mix(rig.position(), wantedPosition(), smoothing(followSpeed)));
    rig.lookAt(lookPoint());
    if (!jumping) rig.rotation(glm::slerp(before, rig.rotation(), smoothing(turnSpeed)));
}

} // namespace packages::camkit
