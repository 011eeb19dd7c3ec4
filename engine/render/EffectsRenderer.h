#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GlProgram;
class GlStreamBuffer;
class ParticleSystem;
class TrailRenderer;

// The transparent pass of a view, drawn after its opaque surfaces: every live particle system
// (its particles as round soft spots facing the camera) and trail (its quads on the ground),
// one draw each, back to front by their objects' distance, depth-tested against the surfaces
// but writing no depth, blended by alpha. The vertices are written into the frame's stream
// buffer and the lists keep their memory, so a steady frame allocates nothing. Needs a
// current GL context for its whole life.
class EffectsRenderer {
public:
    // Writes the vertices into stream (which must outlive this).
    explicit EffectsRenderer(GlStreamBuffer& stream);
    ~EffectsRenderer();
    EffectsRenderer(const EffectsRenderer&) = delete;
    EffectsRenderer& operator=(const EffectsRenderer&) = delete;

    // Draws the effects on the mask's layers as viewProjection sees them, view being its
    // world-to-camera part (which way the spots face).
    void draw(const glm::mat4& view, const glm::mat4& viewProjection, int32_t cullingMask);

    struct Vertex {
        glm::vec3 position{0.0f};
        // From the spot's centre, -1..1 each way; (0, 0) all over a flat quad.
        glm::vec2 corner{0.0f};
        glm::vec4 color{1.0f};
    };

private:
    struct Item {
        float depth = 0.0f;
        std::size_t order = 0; // as gathered
        const ParticleSystem* particles = nullptr;
        const TrailRenderer* trail = nullptr;
    };

    void gather(const glm::mat4& viewProjection, int32_t cullingMask);
    void buildParticles(const ParticleSystem& system, const glm::mat4& view);
    void buildTrail(const TrailRenderer& trail);
    void quad(const glm::vec3 (&corners)[4], const glm::vec2 (&spots)[4], const glm::vec4& color);

    GlStreamBuffer& stream_;
    std::unique_ptr<GlProgram> program_;
    unsigned vertexArray_ = 0;
    std::vector<ParticleSystem*> systems_;
    std::vector<TrailRenderer*> trails_;
    std::vector<Item> items_;
    std::vector<Vertex> vertices_;
};

} // namespace engine
