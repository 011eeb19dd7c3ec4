#include "engine/render/TrueTypeFont.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr std::size_t kOffsetTableSize = 12;
constexpr std::size_t kTableRecordSize = 16;

uint32_t bigEndian32(const std::vector<unsigned char>& data, std::size_t at) {
    return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) | data[at + 3];
}

uint16_t bigEndian16(const std::vector<unsigned char>& data, std::size_t at) {
    return static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
}

// Why data is not a single font whose tables all lie inside it, or empty.
std::string whyNotAFont(const std::vector<unsigned char>& data) {
    if (data.size() < kOffsetTableSize) return "too short for a font";
    const uint32_t tag = bigEndian32(data, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return "not a TrueType or OpenType font";
    const std::size_t tables = bigEndian16(data, 4);
    if (kOffsetTableSize + tables * kTableRecordSize > data.size()) return "its table directory is cut short";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = kOffsetTableSize + i * kTableRecordSize;
        const uint64_t offset = bigEndian32(data, record + 8);
        const uint64_t length = bigEndian32(data, record + 12);
        if (offset + length > data.size()) return "a table lies beyond the end of the file";
    }
    return {};
}

} // namespace

TrueTypeFont::TrueTypeFont(std::vector<unsigned char> data)
    : data_(std::move(data)), info_(std::make_unique<stbtt_fontinfo>()) {}

TrueTypeFont::~TrueTypeFont() = default;

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return nullptr;
    }
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (error = whyNotAFont(data); !error.empty()) return nullptr;
    std::unique_ptr<TrueTypeFont> font(new TrueTypeFont(std::move(data)));
    if (!stbtt_InitFont(font->info_.get(), font->data_.data(), 0)) {
        error = "its tables are not those of a font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

float TrueTypeFont::scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(info_.get(), pixelSize); }

float TrueTypeFont::advance(char32_t character, float pixelSize) const {
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(character), &advance, &leftBearing);
    return static_cast<float>(advance) * scale(pixelSize);
}

float TrueTypeFont::lineHeight(float pixelSize) const {
    return static_cast<float>(ascent_ - descent_ + lineGap_) * scale(pixelSize);
}

float TrueTypeFont::ascent(float pixelSize) const { return static_cast<float>(ascent_) * scale(pixelSize); }

float TrueTypeFont::descent(float pixelSize) const { return static_cast<float>(descent_) * scale(pixelSize); }

TrueTypeFont::Bitmap TrueTypeFont::rasterize(char32_t character, float pixelSize) const {
    const float s = scale(pixelSize);
    const int code = static_cast<int>(character);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(info_.get(), code, s, s, &x0, &y0, &x1, &y1);
    Bitmap bitmap;
    bitmap.size = {std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    bitmap.offset = {x0, y0};
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.size.x) * static_cast<std::size_t>(bitmap.size.y));
    if (!bitmap.coverage.empty())
        stbtt_MakeCodepointBitmap(info_.get(), bitmap.coverage.data(), bitmap.size.x, bitmap.size.y, bitmap.size.x, s, s, code);
    return bitmap;
}

} // namespace engine
