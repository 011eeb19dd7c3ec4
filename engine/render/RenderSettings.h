#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// How fog thickens with the distance from the eye.
enum class FogMode : int32_t {
    Linear = 1,             // none before fogStartDistance, all of it at fogEndDistance
    ExponentialSquared = 3, // 1 - e^-(fogDensity * distance)^2
};

template <>
struct EnumTraits<FogMode> {
    static constexpr std::string_view typeName = "FogMode";
    static constexpr std::array<std::pair<std::string_view, FogMode>, 2> values{
        {{"Linear", FogMode::Linear}, {"ExponentialSquared", FogMode::ExponentialSquared}}};
};

// A scene's air and ambient light, read by the lit shader: distance fog, the sky's and the
// ground's ambient light and how far from the camera the sun's shadows reach. One per scene:
// the first live one is used, and a second is logged once. A value that cannot be used (not
// finite, a negative distance, a fog that ends before it starts) falls back to its default,
// logged once, rather than fail the scene: the world still draws. Colours are sRGB, as the
// screen shows them. Without one, the defaults below hold (no fog).
class RenderSettings : public Component {
public:
    // The values the renderer draws with (colours sRGB, alpha left out).
    struct Values {
        bool fog = false;
        glm::vec3 fogColor{0.0f};
        FogMode fogMode = FogMode::Linear;
        float fogStartDistance = 0.0f;
        float fogEndDistance = 0.0f;
        float fogDensity = 0.0f;
        glm::vec3 ambientSkyColor{0.0f};
        glm::vec3 ambientGroundColor{0.0f};
        float shadowDistance = 0.0f;
    };
    static constexpr Values kDefaults{false, {0.75f, 0.85f, 0.95f}, FogMode::Linear, 60.0f, 400.0f, 0.006f,
                                      {0.62f, 0.70f, 0.80f}, {0.46f, 0.42f, 0.37f}, 70.0f};

    bool fog = kDefaults.fog;
    glm::vec4 fogColor{kDefaults.fogColor, 1.0f};
    FogMode fogMode = kDefaults.fogMode;
    float fogStartDistance = kDefaults.fogStartDistance;
    float fogEndDistance = kDefaults.fogEndDistance;
    float fogDensity = kDefaults.fogDensity;
    glm::vec4 ambientSkyColor{kDefaults.ambientSkyColor, 1.0f};
    glm::vec4 ambientGroundColor{kDefaults.ambientGroundColor, 1.0f};
    // Metres from the camera that the sun's shadow map covers.
    float shadowDistance = kDefaults.shadowDistance;

    static void describe(TypeBuilder<RenderSettings>& b);

    void onEnable() override;
    void onDisable() override;

    // This component's values, each one that cannot be used replaced by its default; faults
    // gets what was replaced and why, or stays empty.
    Values checkedValues(std::string& faults) const;

    // The values of the first live RenderSettings (its faults logged once), or the defaults.
    static Values current();

private:
    bool faultsReported_ = false;
    bool secondReported_ = false;
};

} // namespace engine
