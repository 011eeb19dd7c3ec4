#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

// The sky cameras with the Skybox clear flag draw behind the world: a gradient from the
// horizon colour up to the zenith colour, a soft band where it meets the ground colour below
// the horizon, and the sun where the first directional light comes from, a disc with a glow
// round it. Colours are sRGB. The first Sky to be enabled of those active and enabled is drawn.
class Sky : public Component {
public:
    // What the sky is drawn with: the fields, each that cannot be drawn replaced by its default.
    struct Look {
        glm::vec3 zenith{0.0f};
        glm::vec3 horizon{0.0f};
        glm::vec3 ground{0.0f};
        glm::vec3 sun{0.0f};
        float sunSize = 0.0f; // degrees across
        float sunGlow = 0.0f;
    };

    static constexpr glm::vec4 kDefaultZenith{0.30f, 0.52f, 0.86f, 1.0f};
    // The fog's colour too, so the world fades into the sky without a seam.
    static constexpr glm::vec4 kDefaultHorizon{0.75f, 0.85f, 0.95f, 1.0f};
    static constexpr glm::vec4 kDefaultGround{0.36f, 0.40f, 0.30f, 1.0f};
    static constexpr glm::vec4 kDefaultSun{1.0f, 0.96f, 0.84f, 1.0f};
    static constexpr float kDefaultSunSize = 2.5f;
    static constexpr float kDefaultSunGlow = 0.35f;
    // A disc wider than this would fill a good part of the view; larger sizes are faults.
    static constexpr float kMaxSunSize = 45.0f;

    glm::vec4 zenithColor = kDefaultZenith;
    glm::vec4 horizonColor = kDefaultHorizon;
    // Below the horizon, where the world's ground does not reach.
    glm::vec4 groundColor = kDefaultGround;
    glm::vec4 sunColor = kDefaultSun;
    // The sun disc's angle across, degrees (0..45; 0 draws no disc).
    float sunSize = kDefaultSunSize;
    // How strongly the sun lights the sky round it (0..1; 0: no glow).
    float sunGlow = kDefaultSunGlow;

    static void describe(TypeBuilder<Sky>& b);

    void onEnable() override;
    void onDisable() override;

    // The look to draw. A colour that is not finite, a sun size outside 0..45 or a glow outside
    // 0..1 (or not a number) falls back to its default, and one log line names the fields, once
    // for each new set of faults (not every frame).
    Look look();

private:
    std::string reportedFaults_;
};

} // namespace engine
