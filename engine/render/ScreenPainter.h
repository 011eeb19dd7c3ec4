#pragma once

#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <span>
#include <vector>

namespace engine {

class GlProgram;
class GlStreamBuffer;
class GlTexture;

// Draws flat shapes in screen pixels (origin bottom left, y up) over whatever is on screen,
// blended by their alpha: the UI and the overlays drawn on top of the world. Shapes are
// queued and drawn in order, one draw call per run of the same texture. Between begin and
// end; needs a current GL context.
class ScreenPainter {
public:
    // A point of a shape: where, where in the texture, in what colour.
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    // Texture coordinates of the whole texture: min u, min v, max u, max v.
    static constexpr glm::vec4 kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};

    ScreenPainter();
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    // Sets up drawing over the whole screen (its size in pixels).
    void begin(glm::ivec2 screen);
    // Draws what is queued and leaves the GL state as the world's drawing expects it.
    void end();

    void fill(const ui::Rect& rect, glm::vec4 color);
    // The four edges of rect, width thick, inside it: a frame that leaves its middle untouched
    // (filling the rect under a face would blend every pixel twice).
    void outline(const ui::Rect& rect, float width, glm::vec4 color);
    // rect showing the part uv of texture, tinted by color.
    void image(const ui::Rect& rect, const GlTexture& texture, glm::vec4 uv, glm::vec4 color);
    // A convex polygon (corners in order, either way round) in one colour.
    void polygon(std::span<const glm::vec2> corners, glm::vec4 color);
    // A fan of triangles around points[0], textured (null: plain colour).
    void fan(std::span<const Vertex> points, const GlTexture* texture);
    // Draws what is queued now (before what it reads from changes).
    void flush();

private:
    void use(const GlTexture* texture);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlTexture> white_;
    std::unique_ptr<GlStreamBuffer> vertices_;
    unsigned vertexArray_ = 0;
    std::vector<Vertex> queued_;
    // polygon's corners as points, kept to spare an allocation per shape.
    std::vector<Vertex> polygonPoints_;
    const GlTexture* texture_ = nullptr;
};

} // namespace engine
