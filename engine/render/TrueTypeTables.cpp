/*
 * Walks the big-endian tables of a font held in memory and reports the first fault as text, or an
 * empty string. The checks run in a fixed order because later ones build on earlier ones: the
 * directory check shows that the tables lie inside the file, the metrics check that the required
 * ones exist with long enough headers, and only then are character maps, outlines and kerning
 * followed. Multi-byte numbers are read through u16 and u32, which give 0 outside the data. The
 * object holds only a view, so the bytes must outlive it.
 */
#include "engine/render/TrueTypeTables.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

constexpr uint64_t kOffsetTableSize = 12;
constexpr uint64_t kTableRecordSize = 16;
constexpr uint64_t kHeadSize = 54;
constexpr uint64_t kHheaSize = 36;
constexpr uint64_t kMaxpSize = 6;
constexpr uint64_t kGlyphHeaderSize = 10;
// The range the format allows; 0 would make every size infinite.
constexpr int kFewestUnitsPerEm = 16;
constexpr int kMostUnitsPerEm = 16384;
// stb_truetype's count when a font has no 'maxp'.
constexpr int kGlyphsWithoutMaxp = 0xffff;

// Bits of a simple outline's point flags and of a composite glyph's part flags.
constexpr uint8_t kShortX = 2, kShortY = 4, kRepeat = 8, kSameX = 16, kSameY = 32;
constexpr uint16_t kWordArguments = 1, kArgumentsAreOffsets = 2, kScale = 8, kMoreParts = 32, kXYScale = 64,
                   kTwoByTwo = 128;

// Contour counts are stored as two's complement: 0xFFFF becomes -1, which marks a composite glyph.
int16_t signed16(uint16_t value) { return static_cast<int16_t>(value); }

// The bytes of one part of a composite glyph: flags, glyph, its offset and any scale.
uint64_t partSize(uint16_t flags) {
    // Flags and glyph number take the first 4 bytes. Word arguments with a two-by-two matrix make
    // 4 + 4 + 8 = 16 bytes; byte arguments without a scale make 4 + 2 = 6.
    const uint64_t offset = (flags & kWordArguments) ? 4 : 2;
    const uint64_t scale = (flags & kScale) ? 2 : (flags & kXYScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
    return 4 + offset + scale;
}

} // namespace

uint16_t TrueTypeTables::u16(uint64_t at) const {
    // A read that would cross the end gives 0, which a caller cannot tell from a stored 0, so
    // sizes are checked separately wherever the difference matters.
    return holds(at, 2) ? static_cast<uint16_t>((data_[at] << 8) | data_[at + 1]) : 0;
}

uint32_t TrueTypeTables::u32(uint64_t at) const {
    return holds(at, 4) ? (uint32_t{u16(at)} << 16) | u16(at + 2) : 0;
}

std::string TrueTypeTables::fault() const {
    for (auto check : {&TrueTypeTables::directoryFault, &TrueTypeTables::metricsFault, &TrueTypeTables::cmapFault,
                       &TrueTypeTables::glyphsFault, &TrueTypeTables::kernFault})
        if (std::string why = (this->*check)(); !why.empty()) return why;
    return {};
}

int TrueTypeTables::glyphCount() const {
    const Table maxp = find("maxp");
    // A 'maxp' too short to hold its count is treated like a missing one here; metricsFault
    // refuses such a font.
    return maxp && maxp.length >= kMaxpSize ? u16(maxp.offset + 4) : kGlyphsWithoutMaxp;
}

std::string TrueTypeTables::directoryFault() const {
    if (data_.size() < kOffsetTableSize) return "too short for a font";
    const uint32_t tag = u32(0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */)
        return "not a TrueType or OpenType font";
    const uint64_t tables = u16(4);
    if (!holds(kOffsetTableSize, tables * kTableRecordSize)) return "its table directory is cut short";
    for (uint64_t i = 0; i < tables; ++i) {
        const uint64_t record = kOffsetTableSize + i * kTableRecordSize;
        // holds works in 64 bits and subtracts instead of adding, so a large offset and length
        // cannot wrap round and pass.
        if (!holds(u32(record + 8), u32(record + 12))) return "a table lies beyond the end of the file";
    }
    return {};
}

TrueTypeTables::Table TrueTypeTables::find(const char* tag) const {
    const uint64_t tables = u16(4);
    for (uint64_t i = 0; i < tables; ++i) {
        const uint64_t record = kOffsetTableSize + i * kTableRecordSize;
        // The record is bounds-checked here too, because glyphCount can be called without fault
        // having run.
        if (holds(record, kTableRecordSize) && std::equal(tag, tag + 4, data_.begin() + static_cast<std::ptrdiff_t>(record)))
            return {u32(record + 8), u32(record + 12)};
    }
    return {};
}

std::string TrueTypeTables::metricsFault() const {
    for (const char* tag : {"cmap", "head", "hhea", "hmtx"})
        if (!find(tag)) return fmt::format("it has no '{}' table", tag);
    if (!find("glyf")) return "it has no TrueType outlines ('glyf'), and other outlines are not read";
    if (!find("loca")) return "it has no 'loca' table";
    const Table head = find("head");
    if (head.length < kHeadSize) return "its 'head' table is too short";
    const int unitsPerEm = u16(head.offset + 18);
    if (unitsPerEm < kFewestUnitsPerEm || unitsPerEm > kMostUnitsPerEm)
        return fmt::format("its 'head' table gives {} units per em", unitsPerEm);
    // Format 0 stores halved 16-bit offsets and format 1 full 32-bit ones; glyphRange would treat
    // any other value as 0.
    if (const int format = u16(head.offset + 50); format > 1)
        return fmt::format("its 'head' table names 'loca' format {}, which does not exist", format);
    const Table hhea = find("hhea");
    if (hhea.length < kHheaSize) return "its 'hhea' table is too short";
    const Table maxp = find("maxp");
    if (maxp && maxp.length < kMaxpSize) return "its 'maxp' table is too short";
    const uint64_t longMetrics = u16(hhea.offset + 34);
    // Glyphs after the last long entry share its advance, so at least one entry must exist.
    if (longMetrics == 0) return "its 'hhea' table gives no horizontal metrics";
    const uint64_t glyphs = static_cast<uint64_t>(glyphCount());
    // A long metric takes 4 bytes (advance and left bearing), each remaining glyph 2 (bearing
    // only): 100 glyphs with 80 long metrics need 320 + 40 = 360 bytes. The condition keeps the
    // unsigned subtraction from wrapping when there are more long metrics than glyphs.
    const uint64_t needed = 4 * longMetrics + 2 * (glyphs > longMetrics ? glyphs - longMetrics : 0);
    if (find("hmtx").length < needed)
        return fmt::format("its 'hmtx' table is shorter than the metrics of its {} glyphs", glyphs);
    return {};
}

std::string TrueTypeTables::cmapFault() const {
    const Table cmap = find("cmap");
    const uint64_t subtables = cmap.length >= 4 ? u16(cmap.offset + 2) : 0;
    if (cmap.length < 4 || cmap.length < 4 + 8 * subtables) return "its 'cmap' table is cut short";
    bool unicode = false;
    for (uint64_t i = 0; i < subtables; ++i) {
        const uint64_t record = cmap.offset + 4 + 8 * i;
        const uint16_t platform = u16(record);
        const uint16_t encoding = u16(record + 2);
        // The Unicode subtables stb_truetype picks from: Microsoft's BMP and full ones, and Unicode's.
        if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
        unicode = true;
        // Each candidate is checked, so the result holds whichever of them stb_truetype settles
        // on.
        if (std::string why = subtableFault(cmap, u32(record + 4)); !why.empty()) return why;
    }
    return unicode ? std::string() : "it maps no Unicode characters ('cmap')";
}

std::string TrueTypeTables::subtableFault(const Table& cmap, uint32_t at) const {
    const uint64_t start = uint64_t{cmap.offset} + at;
    const uint64_t end = uint64_t{cmap.offset} + cmap.length;
    const auto within = [&](uint64_t size) { return start + size <= end; };
    const std::string pastEnd = fmt::format("its 'cmap' subtable at {} runs past the table", at);
    if (!within(2)) return pastEnd;
    switch (const uint16_t format = u16(start)) {
    case 0: // bytes indexed by character, below its length
        // The stored length includes the 6-byte header, so a smaller one leaves no characters to
        // look up and only the header has to fit.
        return within(6) && within(std::max<uint64_t>(u16(start + 2), 6)) ? std::string() : pastEnd;
    case 6: // a run of glyphs from the first character
        return within(10) && within(10 + 2 * uint64_t{u16(start + 8)}) ? std::string() : pastEnd;
    case 4:
        return format4Fault(cmap, at);
    case 12:
    case 13: // groups of 12 bytes
        return within(16) && within(16 + 12 * uint64_t{u32(start + 12)}) ? std::string() : pastEnd;
    default:
        return fmt::format("its 'cmap' subtable at {} has format {}, which is not read", at, format);
    }
}

std::string TrueTypeTables::format4Fault(const Table& cmap, uint32_t at) const {
    const uint64_t start = uint64_t{cmap.offset} + at;
    const uint64_t end = uint64_t{cmap.offset} + cmap.length;
    const std::string pastEnd = fmt::format("its 'cmap' subtable at {} runs past the table", at);
    if (start + 14 > end) return pastEnd;
    const uint64_t segments = u16(start + 6) >> 1;
    const uint64_t rangeShift = u16(start + 12) >> 1;
    // stb_truetype's search goes as far as the header's search values take it, whatever the
    // segment count says: the farthest segment it may reach is rangeShift plus every halving.
    uint64_t searchRange = u16(start + 8) >> 1;
    uint64_t farthest = rangeShift;
    // With 5 segments the header normally gives 8, 2 and 2 for search range, steps and range
    // shift. Halving the first and last makes 4 and 1, so farthest becomes 1 + 2 + 1 = 4, the
    // index of the last segment. The loop may stop once searchRange is 0, as further halvings add
    // nothing.
    for (int step = u16(start + 10); step > 0 && searchRange > 0; --step) {
        searchRange >>= 1;
        farthest += searchRange;
    }
    // The segment's end, start, delta and range offset, the last array reaching furthest.
    const uint64_t rangeOffsets = start + 14 + segments * 6 + 2;
    // The other three arrays lie before this one and are read with the same index, so this bound
    // covers them too.
    if (rangeOffsets + 2 * farthest + 2 > end) return pastEnd;
    for (uint64_t segment = 0; segment <= farthest; ++segment) {
        const uint64_t rangeOffset = u16(rangeOffsets + 2 * segment);
        const uint16_t first = u16(start + 14 + segments * 2 + 2 + 2 * segment);
        const uint16_t last = u16(start + 14 + 2 * segment);
        if (rangeOffset == 0 || first > last) continue;
        // A non-zero range offset counts from its own position in the file. The glyph number of
        // the segment's last character therefore lies 2 * (last - first) bytes beyond that target,
        // and takes 2 bytes itself. Segments with offset 0 were skipped because their glyphs come
        // from the delta alone.
        if (rangeOffsets + 2 * segment + rangeOffset + 2 * static_cast<uint64_t>(last - first) + 2 > end) return pastEnd;
    }
    return {};
}

void TrueTypeTables::glyphRange(int glyph, uint64_t& start, uint64_t& end) const {
    const uint64_t loca = find("loca").offset;
    const uint64_t glyf = find("glyf").offset;
    const auto g = static_cast<uint64_t>(glyph);
    const bool longOffsets = u16(find("head").offset + 50) == 1;
    // Short entries hold half the offset, so 150 means byte 300. A glyph ends where the next one
    // starts, hence the read of the following entry.
    start = glyf + (longOffsets ? u32(loca + 4 * g) : 2 * uint64_t{u16(loca + 2 * g)});
    end = glyf + (longOffsets ? u32(loca + 4 * g + 4) : 2 * uint64_t{u16(loca + 2 * g + 2)});
}

std::string TrueTypeTables::glyphsFault() const {
    const int glyphs = glyphCount();
    const bool longOffsets = u16(find("head").offset + 50) == 1;
    // One entry more than there are glyphs, to end the last one: 100 glyphs take 202 bytes in the
    // short format and 404 in the long.
    if (find("loca").length < (static_cast<uint64_t>(glyphs) + 1) * (longOffsets ? 4 : 2))
        return fmt::format("its 'loca' table is shorter than its {} glyphs need", glyphs);
    const Table glyf = find("glyf");
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        uint64_t start = 0;
        uint64_t end = 0;
        glyphRange(glyph, start, end);
        if (end < start) return fmt::format("glyph {} ends before it starts ('loca')", glyph);
        if (end > uint64_t{glyf.offset} + glyf.length) return fmt::format("glyph {} lies beyond the 'glyf' table", glyph);
        if (std::string why = outlineFault(glyph, start, end); !why.empty()) return why;
    }
    // This needs a second pass: componentDepth follows parts to glyphs with higher numbers too,
    // whose outlines must have been checked by then. The -1 is its mark for a depth not yet known.
    std::vector<int> depths(static_cast<std::size_t>(glyphs), -1);
    for (int glyph = 0; glyph < glyphs; ++glyph)
        if (componentDepth(glyph, depths, 0) > kMaxComponentDepth)
            return fmt::format("glyph {} is made of parts nested more than {} deep, or of itself", glyph,
                               kMaxComponentDepth);
    return {};
}

std::string TrueTypeTables::outlineFault(int glyph, uint64_t start, uint64_t end) const {
    if (start == end) return {};
    if (end - start < kGlyphHeaderSize) return fmt::format("glyph {} is too short for its header ('glyf')", glyph);
    const int contours = signed16(u16(start));
    if (contours > 0) return simpleOutlineFault(glyph, start + kGlyphHeaderSize, end, contours);
    if (contours < 0) return compositeFault(glyph, start + kGlyphHeaderSize, end);
    return {};
}

std::string TrueTypeTables::simpleOutlineFault(int glyph, uint64_t at, uint64_t end, int contours) const {
    const std::string pastEnd = fmt::format("glyph {} runs past its end ('glyf')", glyph);
    const auto endPoints = static_cast<uint64_t>(contours) * 2;
    if (at + endPoints + 2 > end) return pastEnd;
    // Point numbers start at 0, so the last contour's end point plus one is the number of points.
    const int points = u16(at + endPoints - 2) + 1;
    uint64_t p = at + endPoints + 2 + u16(at + endPoints); // past the instructions
    // The flags as stb_truetype reads them, a repeat count after any flag that asks for one.
    uint64_t coordinateBytes = 0;
    uint8_t flags = 0;
    int repeats = 0;
    for (int point = 0; point < points; ++point) {
        if (repeats == 0) {
            if (p >= end) return pastEnd;
            flags = data_[p++];
            if (flags & kRepeat) {
                if (p >= end) return pastEnd;
                // The count is of further points with the same flags: 3 means four points in all,
                // described by two bytes.
                repeats = data_[p++];
            }
        } else {
            --repeats;
        }
        // A short coordinate takes one byte, and the same-bit then only gives its sign. Without
        // the short bit, the same-bit means an unchanged coordinate with no bytes stored, and
        // otherwise two bytes follow.
        coordinateBytes += (flags & kShortX) ? 1 : (flags & kSameX) ? 0 : 2;
        coordinateBytes += (flags & kShortY) ? 1 : (flags & kSameY) ? 0 : 2;
    }
    return p + coordinateBytes <= end ? std::string() : pastEnd;
}

std::string TrueTypeTables::compositeFault(int glyph, uint64_t at, uint64_t end) const {
    uint16_t flags = kMoreParts;
    for (uint64_t p = at; flags & kMoreParts;) {
        // Checked in two steps, because the size of a part is known only after its flags have been
        // read.
        if (p + 4 > end) return fmt::format("glyph {} runs past its end ('glyf')", glyph);
        flags = u16(p);
        if (!(flags & kArgumentsAreOffsets))
            return fmt::format("glyph {} places a part by matching points, which is not read", glyph);
        p += partSize(flags);
        if (p > end) return fmt::format("glyph {} runs past its end ('glyf')", glyph);
    }
    return {};
}

int TrueTypeTables::componentDepth(int glyph, std::span<int> depths, int level) const {
    constexpr int kUnknown = -1;
    constexpr int kBeingMeasured = -2;
    constexpr int kTooDeep = kMaxComponentDepth + 1;
    int& depth = depths[static_cast<std::size_t>(glyph)];
    // Meeting a glyph that is still being measured means it contains itself. The level limit also
    // bounds the recursion, which could otherwise go as deep as the font has glyphs.
    if (depth == kBeingMeasured || level > kMaxComponentDepth) return kTooDeep;
    if (depth != kUnknown) return depth;
    uint64_t start = 0;
    uint64_t end = 0;
    glyphRange(glyph, start, end);
    depth = kBeingMeasured;
    int deepest = 0;
    if (start != end && signed16(u16(start)) < 0) {
        // Already checked to lie inside the outline.
        uint16_t flags = kMoreParts;
        for (uint64_t p = start + kGlyphHeaderSize; flags & kMoreParts;) {
            flags = u16(p);
            const int part = u16(p + 2);
            // stb_truetype draws a part past the last glyph as nothing.
            if (part < static_cast<int>(depths.size()))
                deepest = std::max(deepest, 1 + componentDepth(part, depths, level + 1));
            p += partSize(flags);
        }
    }
    // A part that is too deep makes deepest 1 + 9 = 10; the cap stores 9, still above the limit of
    // 8 that glyphsFault compares with.
    depth = std::min(deepest, kTooDeep);
    return depth;
}

std::string TrueTypeTables::kernFault() const {
    const Table kern = find("kern");
    if (!kern) return {};
    if (kern.length < 4) return "its 'kern' table is too short";
    if (u16(kern.offset + 2) == 0) return {};
    if (kern.length < 12) return "its 'kern' table is too short";
    // stb_truetype reads pairs only from a first subtable that is horizontal, format 0.
    if (u16(kern.offset + 8) != 1) return {};
    // Pairs start at byte 18 of the table and take 6 bytes each (two glyphs and a value), so 50
    // pairs need 18 + 300 = 318 bytes.
    if (18 + 6 * uint64_t{u16(kern.offset + 10)} > kern.length) return "its 'kern' pairs run past the end of the table";
    return {};
}

} // namespace engine
