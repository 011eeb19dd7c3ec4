/*
 * Turns particles and trails into alpha-blended triangles. draw has gather collect and sort
 * whatever has something to show, then builds one item's quads in vertices_, copies them into the
 * stream and draws them before the next item reuses the vector. Blending depends on what is
 * already in the frame, so the sorted order must carry through to the draw calls. The pointers in
 * items_ are used only within the draw that gathered them.
 */
#include "engine/render/EffectsRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/LiveComponents.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A spot is a disc with a soft rim, worked out here rather than read from a texture; a flat
// quad's corners are all at its centre, so it is drawn whole.
constexpr const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float rim = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    fragColor = vec4(vColor.rgb, vColor.a * rim);
}
)";

// The order runs round the square, so quad's two triangles share the diagonal from 0 to 2. A
// corner lies about 1.41 from the centre while the shader fades to nothing at 1.0, which leaves a
// disc.
constexpr glm::vec2 kSpotCorners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
constexpr glm::vec2 kFlatCorners[4] = {};

// glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at this moment, so the stream
// has to be bound first.
void attribute(GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(EffectsRenderer::Vertex), reinterpret_cast<const void*>(offset));
}

} // namespace

EffectsRenderer::EffectsRenderer(GlStreamBuffer& stream)
    : stream_(stream), program_(std::make_unique<GlProgram>(kVertex, kFragment)) {
    // The pointers start at byte 0 of the stream and are set once; draw reaches an item's vertices
    // through its first-vertex number instead.
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    stream_.bind();
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, corner));
    attribute(2, 4, offsetof(Vertex, color));
    glBindVertexArray(0);
}

EffectsRenderer::~EffectsRenderer() { glDeleteVertexArrays(1, &vertexArray_); }

void EffectsRenderer::draw(const glm::mat4& view, const glm::mat4& viewProjection, int32_t cullingMask) {
    gather(viewProjection, cullingMask);
    if (items_.empty()) return;
    program_->use();
    program_->set("uViewProjection", viewProjection);
    glBindVertexArray(vertexArray_);
    glEnable(GL_DEPTH_TEST);
    // Particles within a system are not sorted, so with depth writes on, one drawn early would cut
    // out those behind it, even under its faded rim.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The frame stays opaque: a translucent effect must not make the captured pixels so.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Item& item : items_) {
        vertices_.clear();
        if (item.particles) buildParticles(*item.particles, view);
        if (item.trail) buildTrail(*item.trail);
        // An item can pass gather and still yield nothing, when all its particles or segments are
        // invisible.
        if (vertices_.empty()) continue;
        // The division below is exact only when offset is a whole multiple of the vertex size:
        // with 36-byte vertices, offset 360 means first vertex 10.
        const std::size_t offset = stream_.write(vertices_.data(), vertices_.size() * sizeof(Vertex), sizeof(Vertex));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset / sizeof(Vertex)), static_cast<GLsizei>(vertices_.size()));
    }
    // Depth writes must come back on, since glClear obeys the depth mask too and could not clear
    // the depth buffer otherwise.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void EffectsRenderer::gather(const glm::mat4& viewProjection, int32_t cullingMask) {
    items_.clear();
    const auto add = [&](const Component& c, const ParticleSystem* particles, const TrailRenderer* trail) {
        // Under a perspective projection w grows with the distance along the view direction. Under
        // an orthographic one it is the same for all, so order alone decides.
        const float depth = (viewProjection * glm::vec4(c.transform().position(), 1.0f)).w;
        items_.push_back({depth, items_.size(), particles, trail});
    };
    // Systems are added before trails, so at equal depth a system is drawn first. order is stored
    // because std::sort does not keep ties in place by itself.
    LiveComponents<ParticleSystem>::collect(systems_);
    for (const ParticleSystem* system : systems_)
        if (system->particleCount() > 0 && Camera::layerInMask(cullingMask, system->sceneObject().layer())) add(*system, system, nullptr);
    LiveComponents<TrailRenderer>::collect(trails_);
    for (const TrailRenderer* trail : trails_)
        if (trail->segments() && trail->segments()->size() > 0 && Camera::layerInMask(cullingMask, trail->sceneObject().layer()))
            add(*trail, nullptr, trail);
    // Farthest first; ties keep the order they were enabled in, so a frame draws the same way each time.
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.depth != b.depth ? a.depth > b.depth : a.order < b.order; });
}

// toWorld moves the centres only; the corners are then laid out along the camera's axes in world
// units, so its scale does not reach the size here.
void EffectsRenderer::buildParticles(const ParticleSystem& system, const glm::mat4& view) {
    // The camera's right and up in the world: the rows of the view's turn.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    // glm indexes by column first, so a fixed second index walks along a row.
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    const glm::mat4 toWorld = system.simulationToWorld();
    for (const ParticleSystem::Particle& p : system.particles()) {
        // The corners run from -1 to 1, so a size of 2 gives half 1 and a quad 2 wide.
        const float half = 0.5f * system.sizeOf(p);
        const glm::vec4 color = system.colorOf(p);
        if (half <= 0.0f || color.a <= 0.0f) continue;
        const glm::vec3 centre(toWorld * glm::vec4(p.position, 1.0f));
        glm::vec3 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = centre + (right * kSpotCorners[i].x + up * kSpotCorners[i].y) * half;
        quad(corners, kSpotCorners, color);
    }
}

// Dereferences segments() unchecked: gather lets through only trails that have a ring with
// something in it.
void EffectsRenderer::buildTrail(const TrailRenderer& trail) {
    const TrailRing& ring = *trail.segments();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const TrailRing::Segment& segment = ring.at(i);
        const float alpha = trail.alphaOf(segment);
        if (alpha <= 0.0f) continue;
        const glm::vec3 corners[4] = {segment.corners[0], segment.corners[1], segment.corners[2], segment.corners[3]};
        quad(corners, kFlatCorners, glm::vec4(glm::vec3(trail.color), alpha));
    }
}

// Six vertices go in per quad, corners 0 and 2 twice, as the draw uses no indices. The corners
// must be given in order round the quad.
void EffectsRenderer::quad(const glm::vec3 (&corners)[4], const glm::vec2 (&spots)[4], const glm::vec4& color) {
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({corners[i], spots[i], color});
}

} // namespace engine
