#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class ParticleSystem;
} // namespace engine
namespace wheels {
class WheelController;
}

namespace game {

// Dust thrown up behind the vehicle's driven wheels: while such a wheel stands on a surface
// drawn in one of dirtMaterials (the material of the MeshRenderer on the object of the
// collider it touches) and the vehicle moves at minSpeed or more, the ParticleSystem on this
// object emits half a tyre radius above the wheel's contact point, particlesPerMetre for
// each metre driven and up to particlesPerSlip a second more as the tyre slips. The wheels
// are the CarController's on this object marked power. A surface laid over the ground with
// no collider of its own (a level's road strips) is read from its looks: the ground under a
// renderer drawn in one of coverMaterials, within the renderer's unit box, throws no dust.
// Which surfaces throw dust and which cover it is content data: the vehicle templates list
// them.
class WheelDust : public engine::Component {
public:
    std::vector<std::string> dirtMaterials;
    std::vector<std::string> coverMaterials;
    float minSpeed = 1.5f;         // m/s
    float particlesPerMetre = 0.8f;
    float particlesPerSlip = 30.0f; // a second, at full slip

    static void describe(engine::TypeBuilder<WheelDust>& b);

    void update() override;

private:
    bool onDirt(const wheels::WheelController& wheel) const;
    // A renderer drawn in a cover material lies over the point.
    bool covered(const glm::vec3& point);
    // 0 rolling freely, 1 spinning, locked or sliding sideways hard.
    static float slipOf(const wheels::WheelController& wheel);

    // Particles owed to each wheel, carried from frame to frame.
    std::vector<float> owed_;
    // Kept from frame to frame, so that looking for covers allocates nothing.
    std::vector<engine::MeshRenderer*> renderers_;
};

} // namespace game
