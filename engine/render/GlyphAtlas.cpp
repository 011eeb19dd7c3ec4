/*
 * Packs glyphs into a copy of the atlas in main memory and uploads that copy when the texture is
 * asked for after a change. glyph() returns a stored entry or rasterises the character, finds room
 * with place() and writes its coverage. clear() makes earlier texture coordinates stale, so text
 * queued with them must be drawn first.
 */
#include "engine/render/GlyphAtlas.h"

#include "engine/render/GlTexture.h"
#include "engine/render/TrueTypeFont.h"

#include <algorithm>

namespace engine {
namespace {

// Empty texels between glyphs, so linear filtering never reaches a neighbour.
constexpr int kPadding = 1;

// White even where transparent, so filtering at a glyph's edge blends only alpha and does not
// darken the colour.
std::vector<uint8_t> transparentWhite() {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(GlyphAtlas::kSide) * GlyphAtlas::kSide * 4, 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    return rgba;
}

} // namespace

GlyphAtlas::GlyphAtlas()
    : rgba_(transparentWhite()),
      texture_(std::make_unique<GlTexture>(glm::ivec2(kSide), rgba_.data(), GlTexture::Use::Atlas)) {}

// Defined here because unique_ptr needs the complete GlTexture to delete it.
GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::clear() {
    rgba_ = transparentWhite();
    glyphs_.clear();
    pen_ = {kPadding, kPadding};
    rowHeight_ = 0;
    dirty_ = true;
}

// A 20 by 30 glyph at (1, 1) moves the pen to (22, 1); the row after it starts at y = 1 + 30 + 1 =
// 32. The pen may have moved to a new row even when this returns false.
bool GlyphAtlas::place(glm::ivec2 size, glm::ivec2& at) {
    if (size.x + 2 * kPadding > kSide || size.y + 2 * kPadding > kSide) return false;
    if (pen_.x + size.x + kPadding > kSide) {
        pen_ = {kPadding, pen_.y + rowHeight_ + kPadding};
        rowHeight_ = 0;
    }
    if (pen_.y + size.y + kPadding > kSide) return false;
    at = pen_;
    pen_.x += size.x + kPadding;
    rowHeight_ = std::max(rowHeight_, size.y);
    return true;
}

GlyphAtlas::Outcome GlyphAtlas::glyph(const TrueTypeFont& font, char32_t character, int pixelSize, Glyph& out) {
    const Key key{font.id(), character, pixelSize};
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
        out = found->second;
        return Outcome::Found;
    }
    const TrueTypeFont::Bitmap bitmap = font.rasterize(character, static_cast<float>(pixelSize));
    glm::ivec2 at{0};
    if (!place(bitmap.size, at)) return Outcome::Full;
    // The atlas is stored bottom row first, as GL reads it: the bitmap's top row goes highest.
    for (int row = 0; row < bitmap.size.y; ++row) {
        // A bitmap of 3 rows placed at y 10 has row 0 written to y 12 and row 2 to y 10.
        const int y = at.y + bitmap.size.y - 1 - row;
        for (int column = 0; column < bitmap.size.x; ++column) {
            const auto texel = (static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(at.x + column)) * 4;
            rgba_[texel + 3] = bitmap.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.size.x) +
                                               static_cast<std::size_t>(column)];
        }
    }
    const float side = static_cast<float>(kSide);
    Glyph glyph{bitmap.size, bitmap.offset,
                glm::vec4(glm::vec2(at) / side, glm::vec2(at + bitmap.size) / side)};
    dirty_ = dirty_ || bitmap.size.x * bitmap.size.y > 0;
    out = glyphs_.emplace(key, glyph).first->second;
    return Outcome::Found;
}

const GlTexture& GlyphAtlas::texture() {
    if (dirty_) texture_->replace(rgba_.data());
    dirty_ = false;
    return *texture_;
}

} // namespace engine
