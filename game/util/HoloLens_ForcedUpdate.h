#pragma once

#include "engine/core/Ref.h"
#include "engine/render/CameraHook.h"
#include "engine/scene/Component.h"

#include <vector>

namespace packages::reflection {
class PlanarReflection;
}

namespace game {

// Makes the listed reflections render for the camera on this object, before it draws.
class HoloLens_ForcedUpdate : public engine::Component, public engine::CameraHook {
public:
    std::vector<engine::Ref<packages::reflection::PlanarReflection>> reflections;

    static void describe(engine::TypeBuilder<HoloLens_ForcedUpdate>& b);

    void onEnable() override;
    void onDisable() override;
    void beforeCameraRenders(const engine::Camera& camera, const engine::RenderSystem::View& cameraView,
                             engine::RenderSystem& renderer) override;
};

} // namespace game
