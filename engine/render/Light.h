#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Kinds of light; the renderer draws directional light (sunlight) only.
enum class LightType : int32_t { Directional = 1 };

template <>
struct EnumTraits<LightType> {
    static constexpr std::string_view typeName = "LightType";
    static constexpr std::array<std::pair<std::string_view, LightType>, 1> values{{{"Directional", LightType::Directional}}};
};

// Whether a light casts shadows: hard edges (one lookup of the shadow map) or soft ones
// (several, blended). The renderer gives the first directional light that casts them a shadow map.
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

template <>
struct EnumTraits<LightShadows> {
    static constexpr std::string_view typeName = "LightShadows";
    static constexpr std::array<std::pair<std::string_view, LightShadows>, 3> values{
        {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}}};
};

// A light shining along its object's +z axis. Surfaces facing it get its colour times its
// intensity (diffuse); every surface also gets a soft ambient light from the sky above and
// the ground below (RenderSettings), so shapes read even in the shade.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    // A sun casts shadows unless the scene says otherwise; soft ones cost four lookups a pixel.
    LightShadows shadows = LightShadows::Hard;

    static void describe(TypeBuilder<Light>& b);

    void onEnable() override;
    void onDisable() override;

    // The direction the light travels, in world space (unit length).
    glm::vec3 direction() const;

    // The active and enabled lights, in the order they were enabled.
    static std::vector<Light*> allLights();
    // The same into out (emptied first), which keeps its memory from call to call.
    static void collect(std::vector<Light*>& out);
};

} // namespace engine
