#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

// A 2D RGBA texture on the graphics card, rows bottom to top as GL reads them; or, made
// without pixels, an empty one to draw into. A picture repeats beyond 0..1 and filters
// linearly through mipmaps; an atlas (pixels packed side by side and updated in place) stays
// clamped and without mipmaps, so neighbours never bleed into each other.
class GlTexture {
public:
    enum class Use { Picture, Atlas };

    GlTexture(glm::ivec2 size, const uint8_t* rgba, Use use = Use::Picture);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    void bind(int unit) const;
    // Replaces every pixel (the same size as made).
    void replace(const uint8_t* rgba);
    unsigned id() const { return id_; }
    glm::ivec2 size() const { return size_; }

private:
    unsigned id_ = 0;
    glm::ivec2 size_;
};

} // namespace engine
