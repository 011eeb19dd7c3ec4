#pragma once

#include "engine/render/RenderSystem.h"

namespace engine {

class Camera;

// Told before each camera draws, with the view the camera is about to draw, so it can draw
// views of its own first (a reflection into its texture). Register with
// RenderSystem::addCameraHook.
class CameraHook {
public:
    virtual ~CameraHook() = default;
    virtual void beforeCameraRenders(const Camera& camera, const RenderSystem::View& cameraView, RenderSystem& renderer) = 0;
};

} // namespace engine
