// The real font (DejaVu Sans) read with stb_truetype: its metrics lay text out, and files
// that are not fonts, or fonts damaged anywhere stb_truetype reads, are refused with a reason
// instead of being trusted.
#include "engine/render/FontLibrary.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/render/TrueTypeTables.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <cstring>
#include <functional>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace engine {
namespace {

// Loads fonts through TrueTypeFont::load and checks both outcomes: a usable font, or null together
// with an exact reason string. The fixture holds one loaded default font for the metric, layout
// and rasterizing tests, which measure expected widths with the same advances that the layout is
// given. The refusal tests are table driven: each case supplies bytes, or a function that damages
// a FontBytes copy of the default font, and the test writes the result to disk before loading it.
// Damaged files also go through FontLibrary, to check what it logs. The expected reasons quote
// glyph numbers and counts of the default font, so they hold for that font file alone.
class TrueTypeFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed load leaves font null and the reason in error. The fatal assertion below then
        // keeps the test body from running, so tests may dereference font without checking it.
        font = TrueTypeFont::load(FontLibrary::kDefaultFontFile, error);
        ASSERT_NE(font, nullptr) << error;
    }

    // Sums the plain advances with no kerning between pairs, so comparing it with a laid-out line
    // also requires the layout to add none.
    float widthOf(std::string_view text, float size) const {
        float width = 0.0f;
        for (char32_t c : ui::TextLayout::characters(text)) width += font->advance(c, size);
        return width;
    }

    std::unique_ptr<TrueTypeFont> font;
};

TEST_F(TrueTypeFontTest, MetricsAreProportionalAndScaleWithTheSize) {
    EXPECT_LT(font->advance(U'i', 20.0f) * 2.0f, font->advance(U'W', 20.0f));
    // Advances must scale linearly and without rounding to whole pixels; a width rounded at size
    // 20 would not double exactly at 40.
    EXPECT_FLOAT_EQ(font->advance(U'W', 40.0f), 2.0f * font->advance(U'W', 20.0f));
    // DejaVu Sans: ascent and descent span a little more than the em, and lines sit further apart.
    EXPECT_GT(font->ascent(20.0f) - font->descent(20.0f), 20.0f);
    // Descent is measured downwards from the baseline as a negative number, so subtracting it
    // gives the full height of the glyphs. The line height must cover that span yet stay under one
    // and a half ems, 30 at size 20.
    EXPECT_GE(font->lineHeight(20.0f), font->ascent(20.0f) - font->descent(20.0f));
    EXPECT_LT(font->lineHeight(20.0f), 30.0f);
    const TrueTypeFont::Bitmap h = font->rasterize(U'H', 20.0f);
    // A capital stands on the baseline, about three quarters of the em high.
    EXPECT_NEAR(static_cast<float>(h.size.y), 14.6f, 1.5f);
    // The offset is the bitmap's top measured from the baseline with y growing downwards: an H
    // about 15 rows high has an offset near -15, and the sum, its bottom edge, comes out near 0.
    EXPECT_NEAR(static_cast<float>(h.offset.y + h.size.y), 0.0f, 1.0f);
    EXPECT_TRUE(font->rasterize(U' ', 20.0f).coverage.empty());
}

TEST_F(TrueTypeFontTest, LongLineWrapsWithinTheWidthAtWordsWithRealAdvances) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const ui::Rect box{10.0f, 20.0f, 150.0f, 200.0f};
    const float size = 20.0f;
    const auto lines = ui::TextLayout::layout(text, box, {size, ui::TextAnchor::UpperLeft, true, 1.0f}, *font);
    // At least three lines are needed so that the loop sees a line with breaks on both sides, not
    // just a first and a last one.
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    const float lineHeight = font->lineHeight(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        // Every line fits, is exactly as wide as its characters, and sits one line below the last.
        EXPECT_LE(line.box.width, box.width) << line.text;
        EXPECT_FLOAT_EQ(line.box.width, widthOf(line.text, size)) << line.text;
        EXPECT_FLOAT_EQ(line.box.x, box.x);
        // Layout y grows upwards, so the first line's top is the box's top edge and line i hangs i
        // line heights below it.
        EXPECT_FLOAT_EQ(line.box.yMax(), box.yMax() - lineHeight * static_cast<float>(i));
        EXPECT_FLOAT_EQ(line.box.height, lineHeight);
        // Greedy: the next line's first word would not have fitted on this one.
        if (i + 1 < lines.size()) {
            // When the next line is a single word, find returns npos and substr takes the whole
            // line, which is still its first word.
            const std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
            EXPECT_GT(widthOf(line.text + " " + next, size), box.width) << line.text << " + " << next;
        }
        joined += (i ? " " : "") + line.text;
    }
    // Joining with single spaces restores the text only if each break consumed exactly one space
    // and no word was lost, split or repeated.
    EXPECT_EQ(joined, text);
    // Centred lines keep their widths and share the slack on both sides.
    const auto centred = ui::TextLayout::layout(text, box, {size, ui::TextAnchor::MiddleCenter, true, 1.0f}, *font);
    // Anchoring must not change where lines break, only where they are placed.
    ASSERT_EQ(centred.size(), lines.size());
    for (const auto& line : centred) EXPECT_NEAR(line.box.center().x, box.center().x, 1e-3f) << line.text;
}

struct BadFontCase {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* reason;
};

// Returns at most the first keep bytes of the default font. The min stops resize from padding a
// shorter file with zeros, so SIZE_MAX means the whole file.
std::vector<unsigned char> dejaVuBytes(std::size_t keep) {
    std::ifstream in(FontLibrary::kDefaultFontFile, std::ios::binary);
    std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    data.resize(std::min(keep, data.size()));
    return data;
}

class BadFontTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BadFontTest, IsRefusedWithAReason) {
    const auto file = std::filesystem::path(::testing::TempDir()) / (std::string(GetParam().name) + ".ttf");
    {
        // The inner scope closes the stream, flushing the bytes to disk before load opens the same
        // file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(GetParam().bytes.data()), static_cast<std::streamsize>(GetParam().bytes.size()));
    }
    std::string error;
    EXPECT_EQ(TrueTypeFont::load(file, error), nullptr);
    EXPECT_EQ(error, GetParam().reason);
    std::filesystem::remove(file);
}

// The cuts fall at different stages of reading. Forty bytes hold the 12-byte header, one whole
// 16-byte directory record and 12 bytes of the next, so the directory itself is incomplete; 4096
// bytes get past the directory but not to the end of the tables it lists. Each name also becomes
// the file name, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFontTest,
    ::testing::Values(BadFontCase{"Empty", {}, "too short for a font"},
                      BadFontCase{"Text", std::vector<unsigned char>(64, 'x'), "not a TrueType or OpenType font"},
                      BadFontCase{"CutInTheDirectory", dejaVuBytes(40), "its table directory is cut short"},
                      BadFontCase{"CutInTheTables", dejaVuBytes(4096), "a table lies beyond the end of the file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TrueTypeFontFileTest, MissingFileCannotBeOpened) {
    std::string error;
    EXPECT_EQ(TrueTypeFont::load("/no/such/font.ttf", error), nullptr);
    EXPECT_EQ(error, "it cannot be opened");
}

TEST(TrueTypeFontFileTest, EveryInstalledDejaVuFontIsRead) {
    const auto folder = std::filesystem::path(FontLibrary::kDefaultFontFile).parent_path();
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ttf") continue;
        std::string error;
        EXPECT_NE(TrueTypeFont::load(entry.path(), error), nullptr) << entry.path() << ": " << error;
        ++read;
    }
    // Without this count, a folder holding no .ttf files would pass with nothing checked.
    EXPECT_GT(read, 0);
}

TEST_F(TrueTypeFontTest, SizesBeyondWhatAnyTextDrawsGiveAnEmptyGlyph) {
    // The large but accepted size shows that the limit does not reject big text: at 1000 a W is
    // roughly 730 rows high and nearly 1000 wide, well over 500000 coverage bytes.
    EXPECT_GT(font->rasterize(U'W', 1000.0f).coverage.size(), 500000u);
    // NaN is listed because it compares false with everything, so a test such as size <= 0 alone
    // would let it through.
    for (const float size : {60000.0f, TrueTypeFont::kMaxPixelSize * 2.0f, 0.0f, -20.0f, std::nanf("")}) {
        SCOPED_TRACE(size);
        const TrueTypeFont::Bitmap glyph = font->rasterize(U'W', size);
        EXPECT_EQ(glyph.size, glm::ivec2(0));
        EXPECT_TRUE(glyph.coverage.empty());
    }
    // Characters no font has read as the missing glyph, and never as a number past the font's glyphs.
    EXPECT_EQ(font->advance(U'\U0010FFFF', 20.0f), font->advance(char32_t{0x7FFFFFFF}, 20.0f));
}

// DejaVu Sans as bytes, with where its tables lie, to damage one thing at a time.
class FontBytes {
public:
    // info_ keeps a pointer into bytes, so glyphOf needs that buffer to stay in place; shrinking
    // the vector does not move it, growing it could.
    FontBytes() : bytes(dejaVuBytes(SIZE_MAX)) {
        stbtt_InitFont(&info_, bytes.data(), 0);
    }

    // Where the table's directory record, and the table itself, start.
    uint32_t record(const char* tag) const {
        // The table count is at byte 4 and the 16-byte records start at byte 12: tag, checksum,
        // offset at +8, length at +12. The third record, i = 2, is therefore at byte 44.
        for (uint32_t i = 0; i < get16(4); ++i)
            if (std::memcmp(bytes.data() + 12 + 16 * i, tag, 4) == 0) return 12 + 16 * i;
        throw std::runtime_error(std::string("no table ") + tag);
    }
    uint32_t table(const char* tag) const { return get32(record(tag) + 8); }
    // DejaVu Sans has long 'loca' offsets: glyph's outline starts at this byte of the file.
    uint32_t outline(int glyph) const { return table("glyf") + get32(table("loca") + 4 * static_cast<uint32_t>(glyph)); }
    int glyphOf(char32_t c) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(c)); }

    // Font files are big-endian whatever the host: bytes 0x01 0x02 read as 258.
    uint16_t get16(uint32_t at) const { return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]); }
    // The high half is widened before the shift, since a uint16_t would be promoted to int and
    // could overflow its sign bit.
    uint32_t get32(uint32_t at) const { return (uint32_t{get16(at)} << 16) | get16(at + 2); }
    void put16(uint32_t at, uint16_t v) {
        bytes[at] = static_cast<unsigned char>(v >> 8);
        bytes[at + 1] = static_cast<unsigned char>(v);
    }
    void put32(uint32_t at, uint32_t v) {
        put16(at, static_cast<uint16_t>(v >> 16));
        put16(at + 2, static_cast<uint16_t>(v));
    }

    std::vector<unsigned char> bytes;

private:
    stbtt_fontinfo info_{};
};

// One kind of damage and the exact reason it must produce. The function receives a fresh FontBytes
// in each test, so cases cannot affect one another.
struct DamageCase {
    const char* name;
    std::function<void(FontBytes&)> damage;
    const char* reason;
};

class DamagedFontTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFontTest, IsRefusedBeforeStbTrueTypeReadsItWithOneLineNamingTheFile) {
    TestWorld world;
    const auto content = world.dataDir() / "content";
    std::filesystem::create_directories(content / "fonts");
    FontBytes font;
    GetParam().damage(font);
    const auto file = content / "fonts" / "Damaged.ttf";
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before load reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(font.bytes.data()), static_cast<std::streamsize>(font.bytes.size()));

    std::string error;
    ASSERT_EQ(TrueTypeFont::load(file, error), nullptr);
    EXPECT_EQ(error, GetParam().reason);
    // The library logs it once, however often its texts ask, and they draw as boxes.
    FontLibrary fonts(content);
    EXPECT_EQ(fonts.find("Damaged"), nullptr);
    EXPECT_EQ(fonts.find("Damaged"), nullptr);
    // The count of one also shows that the direct load above does not log this line itself; it
    // only fills error.
    EXPECT_EQ(world.logLinesContaining("font 'Damaged' could not be read from " + file.string() + ": " +
                                       GetParam().reason + "; its texts draw as boxes"),
              1u);
}

// Most cases change a single field, so the order of the loader's checks decides the reason.
// Claiming 65535 glyphs in 'maxp' outgrows 'loca' too, yet the 'hmtx' reason is expected because
// that check comes first. HmtxShort cuts the recorded length to 100 bytes, far below the two bytes
// or more that each of 6253 glyphs needs.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFontTest,
    ::testing::Values(
        DamageCase{"Truncated", [](FontBytes& f) { f.bytes.resize(f.bytes.size() / 2); },
                   "a table lies beyond the end of the file"},
        DamageCase{"LocaPastTheEnd",
                   [](FontBytes& f) {
                       // W's outline ends far past the file (glyph 58 in DejaVu Sans).
                       const uint32_t w = static_cast<uint32_t>(f.glyphOf(U'W'));
                       // A glyph runs from its own 'loca' entry to the next one, so W's end is
                       // entry 59, at byte 236 of the table.
                       f.put32(f.table("loca") + 4 * w + 4, 0x7FFFFF00u);
                   },
                   "glyph 58 lies beyond the 'glyf' table"},
        DamageCase{"LocaBackwards",
                   [](FontBytes& f) {
                       const uint32_t w = static_cast<uint32_t>(f.glyphOf(U'W'));
                       // Puts the end two bytes before the start, which would make the glyph's
                       // length negative.
                       f.put32(f.table("loca") + 4 * w + 4, f.get32(f.table("loca") + 4 * w) - 2);
                   },
                   "glyph 58 ends before it starts ('loca')"},
        DamageCase{"GlyfTablePastTheEnd", [](FontBytes& f) { f.put32(f.record("glyf") + 8, 0x7FFFFF00u); },
                   "a table lies beyond the end of the file"},
        DamageCase{"GlyphInstructionsPastItsEnd",
                   [](FontBytes& f) {
                       const uint32_t at = f.outline(f.glyphOf(U'W'));
                       // The instruction length follows the 10-byte glyph header and one 16-bit
                       // end point per contour; with one contour it is at byte 12. It now claims
                       // 65535 bytes of instructions.
                       f.put16(at + 10 + 2 * f.get16(at), 0xFFFF);
                   },
                   "glyph 58 runs past its end ('glyf')"},
        DamageCase{"GlyphPointsPastItsEnd",
                   [](FontBytes& f) {
                       const uint32_t at = f.outline(f.glyphOf(U'W'));
                       const uint32_t lastEnd = at + 10 + 2 * f.get16(at) - 2;
                       // The last contour's end is the index of the glyph's last point, so 0xFFFE
                       // claims 65535 points, far more than its data holds.
                       f.put16(lastEnd, 0xFFFE);
                   },
                   "glyph 58 runs past its end ('glyf')"},
        DamageCase{"CompositeNamingItself",
                   [](FontBytes& f) {
                       // Á, glyph 131, is an A and an accent.
                       const int glyph = f.glyphOf(U'\u00C1');
                       // A composite's first part follows the 10-byte header, flags first and then
                       // the part's glyph number, so glyph 131 now contains itself and following
                       // its parts would never end.
                       f.put16(f.outline(glyph) + 10 + 2, static_cast<uint16_t>(glyph));
                   },
                   "glyph 131 is made of parts nested more than 8 deep, or of itself"},
        DamageCase{"CompositeMatchingPoints",
                   [](FontBytes& f) {
                       const uint32_t part = f.outline(f.glyphOf(U'\u00C1')) + 10;
                       // Flag bit 2 says the part's two arguments are x and y offsets; with it
                       // cleared they mean point numbers to be matched.
                       f.put16(part, static_cast<uint16_t>(f.get16(part) & ~2u));
                   },
                   "glyph 131 places a part by matching points, which is not read"},
        DamageCase{"CmapOffsetPastTheEnd", [](FontBytes& f) { f.put32(f.table("cmap") + 4 + 4, 0x00FFFFFFu); },
                   "its 'cmap' subtable at 16777215 runs past the table"},
        DamageCase{"CmapSearchPastTheEnd", [](FontBytes& f) { f.put16(f.table("cmap") + 44 + 12, 0xFFFE); },
                   "its 'cmap' subtable at 44 runs past the table"},
        DamageCase{"CmapFormatNotRead", [](FontBytes& f) { f.put16(f.table("cmap") + 44, 2); },
                   "its 'cmap' subtable at 44 has format 2, which is not read"},
        DamageCase{"HmtxShort", [](FontBytes& f) { f.put32(f.record("hmtx") + 12, 100); },
                   "its 'hmtx' table is shorter than the metrics of its 6253 glyphs"},
        DamageCase{"NoLongMetrics", [](FontBytes& f) { f.put16(f.table("hhea") + 34, 0); },
                   "its 'hhea' table gives no horizontal metrics"},
        DamageCase{"MoreGlyphsThanLoca", [](FontBytes& f) { f.put16(f.table("maxp") + 4, 0xFFFF); },
                   "its 'hmtx' table is shorter than the metrics of its 65535 glyphs"},
        DamageCase{"KernPastTheEnd", [](FontBytes& f) { f.put16(f.table("kern") + 10, 0xFFFF); },
                   "its 'kern' pairs run past the end of the table"},
        DamageCase{"NoUnitsPerEm", [](FontBytes& f) { f.put16(f.table("head") + 18, 0); },
                   "its 'head' table gives 0 units per em"},
        DamageCase{"NoTrueTypeOutlines", [](FontBytes& f) { std::memcpy(f.bytes.data() + f.record("glyf"), "CFF ", 4); },
                   "it has no TrueType outlines ('glyf'), and other outlines are not read"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace engine
