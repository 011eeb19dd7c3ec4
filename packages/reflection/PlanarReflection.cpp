/*
 * Keeps a mirrored picture of the world on the object's surface while the component is enabled.
 * onEnable makes the texture and registers with the render system, which then calls
 * beforeCameraRenders; that builds the mirrored view, draws it and hands it to the MeshRenderer.
 * onDisable takes the steps back.
 */
#include "packages/reflection/PlanarReflection.h"

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/geometric.hpp>

namespace packages::reflection {
namespace {

// Mirrors points in the plane through point with unit normal n: x - 2 (n.x - n.point) n.
glm::mat4 mirrorIn(glm::vec3 n, glm::vec3 point) {
    // With n = (0, 1, 0) and a plane at y = 3, d is 3: the loop turns only m[1][1] to -1, the last
    // column adds 6, and a point at y = 5 lands on y = 1.
    const float d = glm::dot(n, point);
    glm::mat4 m(1.0f);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) m[column][row] -= 2.0f * n[row] * n[column];
    m[3] = glm::vec4(2.0f * d * n, 1.0f);
    return m;
}

} // namespace

// Defined here, where RenderTexture is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
PlanarReflection::PlanarReflection() = default;

PlanarReflection::~PlanarReflection() = default;

void PlanarReflection::describe(engine::TypeBuilder<PlanarReflection>& b) {
    b.field("camera", &PlanarReflection::camera);
    b.field("textureSize", &PlanarReflection::textureSize);
    b.field("strength", &PlanarReflection::strength);
    b.field("clipPlaneOffset", &PlanarReflection::clipPlaneOffset);
    b.check([](const PlanarReflection& r) -> std::string {
        if (r.textureSize < 16 || r.textureSize > 4096) return "textureSize must be within 16..4096 pixels";
        if (r.strength < 0.0f || r.strength > 1.0f) return "strength must be within 0..1";
        return {};
    });
}

void PlanarReflection::onEnable() {
    auto* renderer = engine::Engine::current().get<engine::RenderSystem>();
    if (!renderer) return;
    texture_ = std::make_unique<engine::RenderTexture>(glm::ivec2(textureSize));
    renderer->addCameraHook(*this);
    hooked_ = true;
}

void PlanarReflection::onDisable() {
    // Comes before the texture is freed, because the surface was given a plain pointer to it.
    if (auto* surface = getComponent<engine::MeshRenderer>()) surface->clearProjectedTexture();
    if (!hooked_) return;
    if (auto* renderer = engine::Engine::current().get<engine::RenderSystem>()) renderer->removeCameraHook(*this);
    hooked_ = false;
    texture_.reset();
}

engine::RenderSystem::View PlanarReflection::mirroredView(const engine::RenderSystem::View& cameraView) const {
    const glm::vec3 normal = glm::normalize(transform().up());
    const glm::vec3 point = transform().position();
    engine::RenderSystem::View mirrored = cameraView;
    // The rightmost matrix acts first: the world is mirrored, then seen by the unchanged camera.
    mirrored.view = cameraView.view * mirrorIn(normal, point);
    mirrored.clipPlane = glm::vec4(normal, -glm::dot(normal, point) - clipPlaneOffset);
    // The mirror's texture is cleared every time; a camera's sky shows in it too.
    mirrored.clear = cameraView.clear == engine::CameraClearFlags::Skybox ? engine::CameraClearFlags::Skybox
                                                                           : engine::CameraClearFlags::SolidColor;
    return mirrored;
}

void PlanarReflection::beforeCameraRenders(const engine::Camera& viewer, const engine::RenderSystem::View& cameraView,
                                           engine::RenderSystem& renderer) {
    auto* surface = getComponent<engine::MeshRenderer>();
    if (!surface || !texture_) return;
    // Another camera must not show the picture projected for the chosen one.
    if (camera && camera.get() != &viewer) {
        surface->clearProjectedTexture();
        return;
    }
    engine::RenderSystem::View mirrored = mirroredView(cameraView);
    mirrored.skip = surface;
    renderer.renderToTexture(*texture_, mirrored);
    // Points on the plane are their own mirror images, so this matrix finds where each was drawn
    // in the texture.
    surface->projectTexture({texture_.get(), mirrored.projection * mirrored.view, strength});
}

} // namespace packages::reflection
