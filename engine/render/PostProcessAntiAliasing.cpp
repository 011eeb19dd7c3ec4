#include "engine/render/PostProcessAntiAliasing.h"

#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderTarget.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

// One triangle over the whole screen: (-1, -1), (3, -1), (-1, 3).
constexpr const char* kVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The brightness at the four diagonal neighbours gives the edge's direction (across the
// brightness gradient), and the pixel becomes the mean of two reads of the frame a little way
// along the edge either side, each filtered between the pixels it falls between: on a stair of
// an edge that mixes in the colour across it by how far the edge has climbed. A flat region
// has no direction and reads back unchanged. The neighbours are read whole (texelFetch): a
// software rasteriser pays for each filtered read about twice what it pays for a whole one, and
// this pass is all reads.
constexpr const char* kFragment = R"(
uniform sampler2D uFrame;
uniform vec2 uTexel;
uniform vec2 uLastTexel;
out vec4 fragColor;
// Reads past the frame's edge are undefined on GLES: the edge's pixels stand in for them.
float luma(ivec2 p) { return dot(texelFetch(uFrame, clamp(p, ivec2(0), ivec2(uLastTexel)), 0).rgb, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    float nw = luma(p + ivec2(-1, -1));
    float ne = luma(p + ivec2(1, -1));
    float sw = luma(p + ivec2(-1, 1));
    float se = luma(p + ivec2(1, 1));
    vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    // Long shallow edges reach up to 8 pixels; the damping keeps noise from steering.
    float damping = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
    along = clamp(along / (min(abs(along.x), abs(along.y)) + damping), vec2(-8.0), vec2(8.0)) * uTexel;
    vec2 uv = gl_FragCoord.xy * uTexel;
    fragColor = vec4(0.5 * (texture(uFrame, uv - along / 6.0).rgb + texture(uFrame, uv + along / 6.0).rgb), 1.0);
}
)";

} // namespace

PostProcessAntiAliasing::PostProcessAntiAliasing() = default;

PostProcessAntiAliasing::~PostProcessAntiAliasing() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool PostProcessAntiAliasing::beginFrame(glm::ivec2 screen) {
    if (target_ && target_->color().size() == screen) return true;
    target_.reset();
    countTargetMade();
    try {
        target_ = std::make_unique<GlRenderTarget>(screen);
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}

void PostProcessAntiAliasing::bindTarget() const { target_->bind(); }

void PostProcessAntiAliasing::finish() {
    if (!program_) {
        program_ = std::make_unique<GlProgram>(kVertex, kFragment);
        glGenVertexArrays(1, &vertexArray_);
    }
    const glm::ivec2 size = target_->color().size();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program_->use();
    program_->set("uFrame", 0);
    program_->set("uTexel", 1.0f / glm::vec2(size));
    program_->set("uLastTexel", glm::vec2(size - 1));
    target_->color().bind(0);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace engine
