/*
 * Reads a font file into memory, has its tables checked and answers questions about its characters
 * in pixels. load is the only way to obtain a font: it refuses the bytes when TrueTypeTables names
 * a fault and only then lets stb_truetype parse them. After that the object does not change. Its
 * const methods map a character to a glyph, ask stb_truetype for values in font units and multiply
 * them by scale.
 */
#include "engine/render/TrueTypeFont.h"

#include "engine/render/TrueTypeTables.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr char32_t kLastCodepoint = 0x10FFFF;

// Never reused, so nothing keyed by a font mistakes a later one for it.
uint64_t nextFontId() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

TrueTypeFont::TrueTypeFont(std::vector<unsigned char> data)
    : data_(std::move(data)), info_(std::make_unique<stbtt_fontinfo>()), id_(nextFontId()) {}

// Defined here, where stbtt_fontinfo is a complete type, because unique_ptr needs that to delete
// it.
TrueTypeFont::~TrueTypeFont() = default;

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return nullptr;
    }
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const TrueTypeTables tables(data);
    if (error = tables.fault(); !error.empty()) return nullptr;
    // The bytes move to their final owner before stbtt_InitFont, which keeps a pointer into them
    // and copies nothing; data_ must not be resized afterwards.
    std::unique_ptr<TrueTypeFont> font(new TrueTypeFont(std::move(data)));
    if (!stbtt_InitFont(font->info_.get(), font->data_.data(), 0)) {
        error = "its tables are not those of a font";
        return nullptr;
    }
    // The span inside tables still holds: moving a vector hands over its buffer without relocating
    // the bytes.
    font->glyphCount_ = tables.glyphCount();
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

float TrueTypeFont::scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize); }

int TrueTypeFont::glyphOf(char32_t character) const {
    // Tested before the cast, since a value above the int range would turn negative.
    if (character > kLastCodepoint) return 0;
    const int glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(character));
    // A character mapped past the last glyph would have its metrics read past the tables.
    return glyph >= 0 && glyph < glyphCount_ ? glyph : 0;
}

float TrueTypeFont::advance(char32_t character, float pixelSize) const {
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), glyphOf(character), &advance, &leftBearing);
    return static_cast<float>(advance) * scale(pixelSize);
}

float TrueTypeFont::lineHeight(float pixelSize) const {
    // descent_ is negative below the baseline, so subtracting it adds: 1500, -500 and a gap of 100
    // give 2100 units.
    return static_cast<float>(ascent_ - descent_ + lineGap_) * scale(pixelSize);
}

float TrueTypeFont::ascent(float pixelSize) const { return static_cast<float>(ascent_) * scale(pixelSize); }

float TrueTypeFont::descent(float pixelSize) const { return static_cast<float>(descent_) * scale(pixelSize); }

TrueTypeFont::Bitmap TrueTypeFont::rasterize(char32_t character, float pixelSize) const {
    Bitmap bitmap;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(pixelSize > 0.0f && pixelSize <= kMaxPixelSize)) return bitmap;
    const float s = scale(pixelSize);
    const int glyph = glyphOf(character);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &x0, &y0, &x1, &y1);
    const glm::ivec2 size{std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    // A glyph box far beyond the em (a damaged or odd font) would be a huge bitmap.
    if (size.x > kMaxGlyphSide || size.y > kMaxGlyphSide) return bitmap;
    bitmap.size = size;
    bitmap.offset = {x0, y0};
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.size.x) * static_cast<std::size_t>(bitmap.size.y));
    if (!bitmap.coverage.empty())
        stbtt_MakeGlyphBitmap(info_.get(), bitmap.coverage.data(), bitmap.size.x, bitmap.size.y, bitmap.size.x, s, s, glyph);
    return bitmap;
}

} // namespace engine
