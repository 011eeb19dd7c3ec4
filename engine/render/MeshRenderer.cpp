/*
 * Declares the component's fields to the type builder and keeps the list of live renderers:
 * enabling adds one, disabling removes it, and allRenderers reads the list.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/LiveComponents.h"
#include "engine/render/RenderFieldCodecs.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
    b.field("mesh", &MeshRenderer::mesh);
    b.field("material", &MeshRenderer::material);
    b.field("shadowCastingMode", &MeshRenderer::shadowCastingMode);
    b.field("receiveShadows", &MeshRenderer::receiveShadows);
    b.runtime("drawsStandIn", &MeshRenderer::drawsStandIn);
    // Only an empty name is refused here; whether the name leads to a mesh is not looked up.
    b.check([](const MeshRenderer& r) { return r.mesh.empty() ? std::string("mesh must name a shape or a mesh file") : std::string(); });
}

void MeshRenderer::onEnable() { LiveComponents<MeshRenderer>::add(*this); }

void MeshRenderer::onDisable() { LiveComponents<MeshRenderer>::remove(*this); }

std::vector<MeshRenderer*> MeshRenderer::allRenderers() { return LiveComponents<MeshRenderer>::all(); }

} // namespace engine
