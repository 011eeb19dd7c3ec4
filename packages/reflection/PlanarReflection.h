#pragma once

#include "engine/core/Ref.h"
#include "engine/render/CameraHook.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace engine {
class Camera;
class RenderTexture;
} // namespace engine

namespace packages::reflection {

// A mirror on its object's plane (the plane through the object's position, facing its +y
// axis): before the camera draws, the world is drawn mirrored in that plane into a texture,
// which the object's MeshRenderer then shows mixed into its own colour by strength. Only
// what lies above the plane is mirrored, and the mirror leaves itself out. Without a
// renderer (headless) it does nothing.
class PlanarReflection : public engine::Component, public engine::CameraHook {
public:
    // The camera whose view is mirrored; empty: whichever camera draws. Other cameras see
    // the surface without a reflection.
    engine::Ref<engine::Camera> camera;
    // Side of the reflection texture in pixels (16..4096).
    int32_t textureSize = 512;
    // How much of the reflection shows (0..1).
    float strength = 0.5f;
    // Only what lies at least this far above the plane is mirrored (metres), so surfaces just
    // under or on it (the road the mirror lies on) stay out of the reflection.
    float clipPlaneOffset = 0.02f;

    PlanarReflection();
    ~PlanarReflection() override;

    static void describe(engine::TypeBuilder<PlanarReflection>& b);

    void onEnable() override;
    void onDisable() override;
    void beforeCameraRenders(const engine::Camera& viewer, const engine::RenderSystem::View& cameraView,
                             engine::RenderSystem& renderer) override;

    // The mirrored view of cameraView in the plane (the view matrix, projection and clip plane).
    engine::RenderSystem::View mirroredView(const engine::RenderSystem::View& cameraView) const;

private:
    std::unique_ptr<engine::RenderTexture> texture_;
    bool hooked_ = false;
};

} // namespace packages::reflection
