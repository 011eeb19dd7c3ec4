#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace engine {

class GlTexture;
class TrueTypeFont;

// Rasterised glyphs packed into one texture, in rows (shelves): white with the glyph's
// coverage as alpha, so a text's colour tints it. Glyphs are made on first use for a font,
// a character and a whole pixel size. When the atlas is full it says so and the caller
// draws what it has queued, clears it and asks again. Needs a current GL context.
class GlyphAtlas {
public:
    static constexpr int kSide = 1024;

    struct Glyph {
        // Pixel size of the bitmap and where its top-left corner sits from the pen on the
        // baseline (x right, y down), as TrueTypeFont::Bitmap has it.
        glm::ivec2 size{0};
        glm::ivec2 offset{0};
        // Texture coordinates: min u, min v, max u, max v (v up, the bitmap's top at max v).
        glm::vec4 uv{0.0f};
    };
    enum class Outcome { Found, Full };

    GlyphAtlas();
    ~GlyphAtlas();

    // The glyph, made now if it is new; Full when there is no room for it.
    Outcome glyph(const TrueTypeFont& font, char32_t character, int pixelSize, Glyph& out);
    // Forgets every glyph.
    void clear();
    // The texture, with every glyph made so far on it.
    const GlTexture& texture();

private:
    // By the font's id, not its address: a font freed and another read at the same address
    // must not find the first one's glyphs.
    using Key = std::tuple<uint64_t, char32_t, int>;

    bool place(glm::ivec2 size, glm::ivec2& at);

    std::vector<uint8_t> rgba_;
    std::unique_ptr<GlTexture> texture_;
    std::map<Key, Glyph> glyphs_;
    glm::ivec2 pen_{1, 1};
    int rowHeight_ = 0;
    bool dirty_ = true;
};

} // namespace engine
