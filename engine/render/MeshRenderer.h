#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Material;
class RenderTexture;

// Whether a surface casts the sun's shadow. Flat ground and roads lie under everything: they
// would fill the shadow map for nothing, so levels mark them Off (they still receive shadows).
enum class ShadowCastingMode : int32_t { Off = 0, On = 1 };

template <>
struct EnumTraits<ShadowCastingMode> {
    static constexpr std::string_view typeName = "ShadowCastingMode";
    static constexpr std::array<std::pair<std::string_view, ShadowCastingMode>, 2> values{
        {{"Off", ShadowCastingMode::Off}, {"On", ShadowCastingMode::On}}};
};

// Draws a mesh at its object's transform in its material's "_Color" (times the material's
// "_MainTex" texture, when it names one), lit by the scene's lights. A renderer without a
// material, or whose texture cannot be read, draws in plain magenta and says so once in the
// log; so does one whose mesh is missing, as a magenta box.
class MeshRenderer : public Component {
public:
    // A built-in shape ("Box", "Sphere", "Cylinder", "Plane", "Ramp", "RoadStrip") or the
    // resource path of a mesh under <content>/meshes/ (MeshLibrary).
    std::string mesh = "Box";
    Ref<Material> material;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    // False: drawn without looking at the sun's shadow map, so no shadow falls on it.
    bool receiveShadows = true;
    // Run-time: true while the renderer draws the magenta stand-in.
    bool drawsStandIn = false;

    static void describe(TypeBuilder<MeshRenderer>& b);

    void onEnable() override;
    void onDisable() override;

    // A texture laid over the surface from a viewpoint (a planar reflection): texture is
    // looked up at textureFromWorld * worldPosition (clip space of the view that drew it) and
    // mixed in by strength (0..1). Lasts until cleared or changed; the texture must outlive it.
    struct ProjectedTexture {
        const RenderTexture* texture = nullptr;
        glm::mat4 textureFromWorld{1.0f};
        float strength = 0.0f;
    };
    void projectTexture(const ProjectedTexture& projected) { projected_ = projected; }
    void clearProjectedTexture() { projected_ = ProjectedTexture{}; }
    const ProjectedTexture& projectedTexture() const { return projected_; }

    // The active and enabled renderers, in the order they were enabled.
    static std::vector<MeshRenderer*> allRenderers();

private:
    ProjectedTexture projected_;
};

} // namespace engine
