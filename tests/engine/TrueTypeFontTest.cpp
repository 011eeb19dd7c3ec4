// The real font (DejaVu Sans) read with stb_truetype: its metrics lay text out, and files
// that are not fonts are refused with a reason instead of being trusted.
#include "engine/render/FontLibrary.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace engine {
namespace {

class TrueTypeFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = TrueTypeFont::load(FontLibrary::kDefaultFontFile, error);
        ASSERT_NE(font, nullptr) << error;
    }

    float widthOf(std::string_view text, float size) const {
        float width = 0.0f;
        for (char32_t c : ui::TextLayout::characters(text)) width += font->advance(c, size);
        return width;
    }

    std::unique_ptr<TrueTypeFont> font;
};

TEST_F(TrueTypeFontTest, MetricsAreProportionalAndScaleWithTheSize) {
    EXPECT_LT(font->advance(U'i', 20.0f) * 2.0f, font->advance(U'W', 20.0f));
    EXPECT_FLOAT_EQ(font->advance(U'W', 40.0f), 2.0f * font->advance(U'W', 20.0f));
    // DejaVu Sans: ascent and descent span a little more than the em, and lines sit further apart.
    EXPECT_GT(font->ascent(20.0f) - font->descent(20.0f), 20.0f);
    EXPECT_GE(font->lineHeight(20.0f), font->ascent(20.0f) - font->descent(20.0f));
    EXPECT_LT(font->lineHeight(20.0f), 30.0f);
    const TrueTypeFont::Bitmap h = font->rasterize(U'H', 20.0f);
    // A capital stands on the baseline, about three quarters of the em high.
    EXPECT_NEAR(static_cast<float>(h.size.y), 14.6f, 1.5f);
    EXPECT_NEAR(static_cast<float>(h.offset.y + h.size.y), 0.0f, 1.0f);
    EXPECT_TRUE(font->rasterize(U' ', 20.0f).coverage.empty());
}

TEST_F(TrueTypeFontTest, LongLineWrapsWithinTheWidthAtWordsWithRealAdvances) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const ui::Rect box{10.0f, 20.0f, 150.0f, 200.0f};
    const float size = 20.0f;
    const auto lines = ui::TextLayout::layout(text, box, {size, ui::TextAnchor::UpperLeft, true, 1.0f}, *font);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    const float lineHeight = font->lineHeight(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        // Every line fits, is exactly as wide as its characters, and sits one line below the last.
        EXPECT_LE(line.box.width, box.width) << line.text;
        EXPECT_FLOAT_EQ(line.box.width, widthOf(line.text, size)) << line.text;
        EXPECT_FLOAT_EQ(line.box.x, box.x);
        EXPECT_FLOAT_EQ(line.box.yMax(), box.yMax() - lineHeight * static_cast<float>(i));
        EXPECT_FLOAT_EQ(line.box.height, lineHeight);
        // Greedy: the next line's first word would not have fitted on this one.
        if (i + 1 < lines.size()) {
            const std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
            EXPECT_GT(widthOf(line.text + " " + next, size), box.width) << line.text << " + " << next;
        }
        joined += (i ? " " : "") + line.text;
    }
    EXPECT_EQ(joined, text);
    // Centred lines keep their widths and share the slack on both sides.
    const auto centred = ui::TextLayout::layout(text, box, {size, ui::TextAnchor::MiddleCenter, true, 1.0f}, *font);
    ASSERT_EQ(centred.size(), lines.size());
    for (const auto& line : centred) EXPECT_NEAR(line.box.center().x, box.center().x, 1e-3f) << line.text;
}

struct BadFontCase {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* reason;
};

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
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(GetParam().bytes.data()), static_cast<std::streamsize>(GetParam().bytes.size()));
    }
    std::string error;
    EXPECT_EQ(TrueTypeFont::load(file, error), nullptr);
    EXPECT_EQ(error, GetParam().reason);
    std::filesystem::remove(file);
}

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

} // namespace
} // namespace engine
