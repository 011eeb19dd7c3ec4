#include "engine/render/FrameTimeOverlay.h"

#include "engine/render/GlProgram.h"
#include "engine/render/ShaderSources.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

constexpr float kBarWidth = 3.0f;
constexpr float kMargin = 8.0f;
constexpr float k60Hz = 1.0f / 60.0f;
constexpr float k30Hz = 1.0f / 30.0f;

struct OverlayVertex {
    glm::vec2 position;
    glm::vec4 color;
};

void addRect(std::vector<OverlayVertex>& out, glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    for (glm::vec2 p : {min, glm::vec2(max.x, min.y), max, min, max, glm::vec2(min.x, max.y)}) out.push_back({p, color});
}

glm::vec4 budgetColor(float frameSeconds) {
    if (frameSeconds > k30Hz) return {0.9f, 0.2f, 0.2f, 1.0f};
    if (frameSeconds > k60Hz * 1.05f) return {0.95f, 0.8f, 0.2f, 1.0f};
    return {0.3f, 0.85f, 0.35f, 1.0f};
}

} // namespace

FrameTimeOverlay::FrameTimeOverlay()
    : program_(std::make_unique<GlProgram>(ShaderSources::overlayVertex(), ShaderSources::overlayFragment())) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<const void*>(sizeof(glm::vec2)));
    glBindVertexArray(0);
}

FrameTimeOverlay::~FrameTimeOverlay() {
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void FrameTimeOverlay::addFrame(float frameSeconds, float renderSeconds) {
    samples_[next_] = Sample{frameSeconds, std::min(renderSeconds, frameSeconds)};
    next_ = (next_ + 1) % kFrames;
}

void FrameTimeOverlay::draw(glm::ivec2 screen) {
    const float scale = 1000.0f * kPixelsPerMillisecond;
    std::vector<OverlayVertex> vertices;
    const glm::vec2 origin(kMargin, kMargin);
    addRect(vertices, origin - 2.0f, origin + glm::vec2(kBarWidth * kFrames + 2.0f, k30Hz * scale + 2.0f), {0, 0, 0, 1});
    for (std::size_t i = 0; i < kFrames; ++i) {
        // Oldest on the left, newest on the right.
        const Sample& s = samples_[(next_ + i) % kFrames];
        const float x = origin.x + kBarWidth * static_cast<float>(i);
        const float total = std::min(s.frame, k30Hz * 1.5f) * scale;
        const float drawing = std::min(s.render * scale, total);
        addRect(vertices, {x, origin.y}, {x + kBarWidth - 1.0f, origin.y + drawing}, {0.25f, 0.45f, 0.95f, 1.0f});
        addRect(vertices, {x, origin.y + drawing}, {x + kBarWidth - 1.0f, origin.y + total}, budgetColor(s.frame));
    }
    const float line = origin.y + k60Hz * scale;
    addRect(vertices, {origin.x, line}, {origin.x + kBarWidth * kFrames, line + 1.0f}, {1, 1, 1, 1});

    glDisable(GL_DEPTH_TEST);
    program_->use();
    program_->set("uScreen", glm::vec2(screen));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
}

} // namespace engine
