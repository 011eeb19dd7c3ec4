#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What a camera does to its part of the screen before it draws.
enum class CameraClearFlags : int32_t {
    Skybox = 1,     // clear as SolidColor, then draw the scene's Sky behind the surfaces (none: the colour stays)
    SolidColor = 2, // clear colour and depth: the first camera of a frame
    Depth = 3,      // keep what earlier cameras drew, clear only depth: overlays
    Nothing = 4,
};

template <>
struct EnumTraits<CameraClearFlags> {
    static constexpr std::string_view typeName = "CameraClearFlags";
    static constexpr std::array<std::pair<std::string_view, CameraClearFlags>, 4> values{{
        {"Skybox", CameraClearFlags::Skybox},
        {"SolidColor", CameraClearFlags::SolidColor},
        {"Depth", CameraClearFlags::Depth},
        {"Nothing", CameraClearFlags::Nothing},
    }};
};

// A view into the world from its object's transform, looking along +z with +y up. Only
// cameras that are active and enabled draw, in order of depth (lowest first; equal depths
// in the order they were enabled), each into its rect of the screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees, within (0, 180)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    // x, y, width, height as fractions of the screen, origin bottom left.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Layers drawn: bit n for layer n; -1 draws all.
    int32_t cullingMask = -1;

    static void describe(TypeBuilder<Camera>& b);

    void onEnable() override;
    void onDisable() override;

    // World space to the camera's space (left-handed: +z ahead).
    glm::mat4 viewMatrix() const;
    // The camera's space to clip space for a screen of this width / height.
    glm::mat4 projectionMatrix(float aspect) const;
    // True when objects on the layer are drawn by this camera.
    bool drawsLayer(int32_t layer) const { return layerInMask(cullingMask, layer); }
    // True when the mask (bit n for layer n) holds the layer.
    static bool layerInMask(int32_t mask, int32_t layer);

    // The active and enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();
};

} // namespace engine
