/*
 * Turns shapes into triangles in one queue, which is drawn when the texture changes, on flush and
 * at end. fill, outline and image come down to textured quads and polygon to a plain fan; all of
 * them pass through fan, the one place that adds vertices. Plain shapes sample a white texture, so
 * a single program serves both kinds. begin has to come first, as it sets the blending, the screen
 * size and the texture_ that flush binds.
 */
#include "engine/render/ScreenPainter.h"

#include "engine/render/GlProgram.h"
#include "engine/render/GlStreamBuffer.h"
#include "engine/render/GlTexture.h"
#include "engine/render/ShaderSources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr int kTextureUnit = 0;
// Opaque white leaves the vertex colour unchanged when the shader multiplies the two.
constexpr std::array<uint8_t, 4> kWhite{255, 255, 255, 255};

} // namespace

ScreenPainter::ScreenPainter()
    : program_(std::make_unique<GlProgram>(ShaderSources::screenVertex(), ShaderSources::screenFragment())),
      white_(std::make_unique<GlTexture>(glm::ivec2(1), kWhite.data(), GlTexture::Use::Atlas)),
      vertices_(std::make_unique<GlStreamBuffer>()) {
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the stream buffer
    // is bound before the attributes are described.
    vertices_->bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

ScreenPainter::~ScreenPainter() { glDeleteVertexArrays(1, &vertexArray_); }

void ScreenPainter::begin(glm::ivec2 screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The frame stays opaque: a translucent shape must not make the captured pixels so.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->use();
    program_->set("uScreen", glm::vec2(screen));
    program_->set("uTexture", kTextureUnit);
    queued_.clear();
    vertices_->beginFrame();
    texture_ = white_.get();
}

void ScreenPainter::end() {
    flush();
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Queued vertices belong to the old texture_, so they are drawn before it changes. Null stands for
// the white texture.
void ScreenPainter::use(const GlTexture* texture) {
    const GlTexture* wanted = texture ? texture : white_.get();
    if (wanted != texture_) flush();
    texture_ = wanted;
}

void ScreenPainter::flush() {
    if (queued_.empty()) return;
    // Program, texture and vertex array are bound again here, since other GL code may have run
    // since begin.
    program_->use();
    texture_->bind(kTextureUnit);
    glBindVertexArray(vertexArray_);
    // The byte offset must be a multiple of the vertex size for the division to be exact: with
    // 32-byte vertices, offset 96 starts at vertex 3.
    const std::size_t offset = vertices_->write(queued_.data(), queued_.size() * sizeof(Vertex), sizeof(Vertex));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset / sizeof(Vertex)), static_cast<GLsizei>(queued_.size()));
    queued_.clear();
}

// n points give n - 2 triangles that share points[0], so 5 points queue 9 vertices. The points are
// copied, and fewer than 3 draw nothing and leave the current texture alone.
void ScreenPainter::fan(std::span<const Vertex> points, const GlTexture* texture) {
    if (points.size() < 3) return;
    use(texture);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        queued_.push_back(points[0]);
        queued_.push_back(points[i]);
        queued_.push_back(points[i + 1]);
    }
}

void ScreenPainter::image(const ui::Rect& rect, const GlTexture& texture, glm::vec4 uv, glm::vec4 color) {
    const std::array<Vertex, 4> corners{{{{rect.x, rect.y}, {uv.x, uv.y}, color},
                                          {{rect.xMax(), rect.y}, {uv.z, uv.y}, color},
                                          {{rect.xMax(), rect.yMax()}, {uv.z, uv.w}, color},
                                          {{rect.x, rect.yMax()}, {uv.x, uv.w}, color}}};
    fan(corners, &texture);
}

void ScreenPainter::fill(const ui::Rect& rect, glm::vec4 color) { image(rect, *white_, kWholeTexture, color); }

void ScreenPainter::outline(const ui::Rect& rect, float width, glm::vec4 color) {
    // Capped at half the shorter side so opposite edges never overlap: a 100 by 10 rect with width
    // 8 gets 5. The side strips below fit between the bottom and top ones, so corners are not
    // blended twice.
    const float w = std::min(width, std::min(rect.width, rect.height) / 2.0f);
    fill({rect.x, rect.y, rect.width, w}, color);
    fill({rect.x, rect.yMax() - w, rect.width, w}, color);
    fill({rect.x, rect.y + w, w, rect.height - 2.0f * w}, color);
    fill({rect.xMax() - w, rect.y + w, w, rect.height - 2.0f * w}, color);
}

void ScreenPainter::polygon(std::span<const glm::vec2> corners, glm::vec4 color) {
    polygonPoints_.clear();
    // Every corner samples the middle of the white texel. The scratch list can be reused at once,
    // as fan copies from it.
    for (glm::vec2 corner : corners) polygonPoints_.push_back({corner, {0.5f, 0.5f}, color});
    fan(polygonPoints_, nullptr);
}

} // namespace engine
