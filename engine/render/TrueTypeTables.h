#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The tables of a font file that stb_truetype reads, checked against the file before it
// reads them: stb_truetype trusts every offset and count it finds, so a damaged font would
// make it read (and crash) far past the file. Checked: the table directory, 'head', 'hhea',
// 'maxp', 'hmtx', 'cmap' (the Unicode subtables it would pick), 'loca', every outline in
// 'glyf' (points, flags and the parts of composite glyphs, which must not name themselves),
// and 'kern'. Fonts with CFF outlines are refused: stb_truetype reads those without any
// bound at all. 'GPOS' is left unchecked, as nothing here asks stb_truetype for kerning.
class TrueTypeTables {
public:
    // Composite glyphs nest glyphs; real fonts go two or three deep.
    static constexpr int kMaxComponentDepth = 8;

    explicit TrueTypeTables(std::span<const unsigned char> data) : data_(data) {}

    // Why stb_truetype cannot read the font safely ("a table lies beyond the end of the
    // file", "glyph 36 runs past its end in 'glyf'"), or empty when it can.
    std::string fault() const;
    // The glyphs the font has ('maxp'); stb_truetype's glyph indices must stay below it.
    int glyphCount() const;

private:
    struct Table {
        uint32_t offset = 0;
        uint32_t length = 0;
        explicit operator bool() const { return offset != 0; }
    };

    std::string directoryFault() const;
    // The first table with the tag, as stb_truetype finds it; an empty one when there is none.
    Table find(const char* tag) const;
    std::string metricsFault() const;
    std::string cmapFault() const;
    std::string subtableFault(const Table& cmap, uint32_t at) const;
    std::string format4Fault(const Table& cmap, uint32_t at) const;
    std::string glyphsFault() const;
    // Where glyph's outline lies in the file, from 'loca'; start == end for an empty glyph.
    void glyphRange(int glyph, uint64_t& start, uint64_t& end) const;
    std::string outlineFault(int glyph, uint64_t start, uint64_t end) const;
    std::string simpleOutlineFault(int glyph, uint64_t at, uint64_t end, int contours) const;
    std::string compositeFault(int glyph, uint64_t at, uint64_t end) const;
    // How deep composite glyphs nest below glyph, or kMaxComponentDepth + 1 when too deep
    // (a glyph naming itself is endlessly deep). depths caches what is known.
    int componentDepth(int glyph, std::span<int> depths, int level) const;
    std::string kernFault() const;

    bool holds(uint64_t at, uint64_t size) const { return at <= data_.size() && size <= data_.size() - at; }
    uint16_t u16(uint64_t at) const;
    uint32_t u32(uint64_t at) const;

    std::span<const unsigned char> data_;
};

} // namespace engine
