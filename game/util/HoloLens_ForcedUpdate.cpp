/*
 * Hooks into camera rendering while the component is enabled and passes the call on to a list of
 * planar reflections. The hook added in onEnable is removed in onDisable, so the two must stay
 * paired.
 */
#include "game/util/HoloLens_ForcedUpdate.h"

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/reflection/PlanarReflection.h"

namespace game {

void HoloLens_ForcedUpdate::describe(engine::TypeBuilder<HoloLens_ForcedUpdate>& b) {
    b.field("reflections", &HoloLens_ForcedUpdate::reflections);
}

void HoloLens_ForcedUpdate::onEnable() {
    // Headless there is no renderer and nothing to draw for.
    if (auto* renderer = engine::Engine::current().get<engine::RenderSystem>()) renderer->addCameraHook(*this);
}

void HoloLens_ForcedUpdate::onDisable() {
    if (auto* renderer = engine::Engine::current().get<engine::RenderSystem>()) renderer->removeCameraHook(*this);
}

void HoloLens_ForcedUpdate::beforeCameraRenders(const engine::Camera& camera,
                                                const engine::RenderSystem::View& cameraView,
                                                engine::RenderSystem& renderer) {
    // Comparing addresses lets through only the camera component on this object. If the object has
    // none, the pointer is null and no camera matches.
    if (&camera != getComponent<engine::Camera>()) return;
    for (auto& reflection : reflections)
        if (auto* r = reflection.get()) r->beforeCameraRenders(camera, cameraView, renderer);
}

} // namespace game
