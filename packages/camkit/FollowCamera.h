#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
} // namespace engine

namespace packages::camkit {

// A chase-camera rig: its object trails the target from behind, distance back along the
// target's heading (its forward on the ground plane) and height above it, and looks at the
// point lookHeight above the target. Position and turn follow with exponential smoothing at
// followSpeed and turnSpeed (per second of game time), after everything else has moved
// (late update), so a driven vehicle never outruns it. The first frame with a new target
// jumps straight behind it. The camera sits on the rig's object or below it (where a tilt
// camera can roll it). Without a target the rig stays where it is.
class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float distance = 6.0f;
    float height = 2.5f;
    float lookHeight = 1.0f;
    float followSpeed = 4.0f;
    float turnSpeed = 6.0f;

    static void describe(engine::TypeBuilder<FollowCamera>& b);

    void lateUpdate() override;

    // Follows object from the next frame on, starting right behind it; null stops following.
    void SetTarget(engine::SceneObject* object);

    // Where the rig heads for behind the target, and the point it looks at.
    glm::vec3 wantedPosition() const;
    glm::vec3 lookPoint() const;

private:
    // Takes the target's heading on the ground plane; keeps the last one while it points
    // straight up or down.
    void updateHeading();

    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    bool jump_ = true;
};

} // namespace packages::camkit
