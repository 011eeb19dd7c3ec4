#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

// A 2D RGBA texture on the graphics card, rows bottom to top as GL reads them; or, made
// without pixels, an empty one to draw into. Repeats beyond 0..1 and filters linearly.
class GlTexture {
public:
    GlTexture(glm::ivec2 size, const uint8_t* rgba);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    void bind(int unit) const;
    unsigned id() const { return id_; }
    glm::ivec2 size() const { return size_; }

private:
    unsigned id_ = 0;
    glm::ivec2 size_;
};

} // namespace engine
