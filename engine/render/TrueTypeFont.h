#pragma once

#include "engine/ui/FontMetrics.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace engine {

// A TrueType (or OpenType) font file read with stb_truetype: the metrics text layout uses and
// the coverage bitmaps of its glyphs. Sizes are pixels per em. Pure CPU work, no GL.
class TrueTypeFont : public ui::FontMetrics {
public:
    // The largest em size drawn, and the largest glyph bitmap made, in pixels: larger ones
    // give an empty bitmap (no glyph atlas holds them, and the rasteriser's sizes are ints).
    static constexpr float kMaxPixelSize = 2048.0f;
    static constexpr int kMaxGlyphSide = 2048;

    // One glyph's coverage, rows from the top. offset places the bitmap's top-left corner from
    // the pen on the baseline, x right and y down (so a letter standing on the line has a
    // negative y offset).
    struct Bitmap {
        glm::ivec2 size{0};
        glm::ivec2 offset{0};
        std::vector<uint8_t> coverage;
    };

    // The font in file, or null with error set to why it cannot be used. Every table
    // stb_truetype reads is checked against the file first (TrueTypeTables): it trusts them blindly.
    static std::unique_ptr<TrueTypeFont> load(const std::filesystem::path& file, std::string& error);
    ~TrueTypeFont() override;
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    float advance(char32_t character, float pixelSize) const override;
    // Ascent minus descent plus the font's line gap.
    float lineHeight(float pixelSize) const override;
    // Above the baseline (positive) and below it (negative).
    float ascent(float pixelSize) const;
    float descent(float pixelSize) const;

    // Empty for a size outside (0, kMaxPixelSize] or a glyph box beyond kMaxGlyphSide.
    Bitmap rasterize(char32_t character, float pixelSize) const;

    // This font's own number, never given to another font of the run (unlike its address,
    // which a later font may reuse once this one is freed).
    uint64_t id() const { return id_; }

private:
    explicit TrueTypeFont(std::vector<unsigned char> data);
    float scale(float pixelSize) const;
    // The font's glyph for character; 0 (the missing glyph) for anything the font lacks.
    int glyphOf(char32_t character) const;

    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    uint64_t id_;
    int glyphCount_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

} // namespace engine
