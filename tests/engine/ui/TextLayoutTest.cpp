// Text broken into lines and placed in its box, checked against known boxes with a font in
// which every character advances half its size: at 20 px, 10 px a character and 20 px a line.
#include "UiTestKit.h"

#include "engine/ui/MonospaceFont.h"
#include "engine/ui/TextLayout.h"

#include <ostream>

namespace engine::ui {
// Checks the lines TextLayout makes of a string, as text plus pixel box, and then the same through
// a Text component in a scaled canvas. Tables hold the expected lines from top to bottom, with y
// growing upwards, so the first line has the largest y. MonospaceFont makes the boxes easy to work
// out by hand. This printer makes a failed comparison readable; GoogleTest finds it by
// argument-dependent lookup, so it has to stay in the namespace of TextLayout.
inline void PrintTo(const TextLayout::Line& l, std::ostream* out) {
    *out << "\"" << l.text << "\" {" << l.box.x << ", " << l.box.y << ", " << l.box.width << ", " << l.box.height << "}";
}
} // namespace engine::ui

namespace {

using namespace uitest;
using engine::ui::MonospaceFont;
using engine::ui::Rect;
using engine::ui::TextAnchor;
using engine::ui::TextLayout;
using Lines = std::vector<TextLayout::Line>;

// Ten characters across, three lines down.
const Rect kBox{0.0f, 0.0f, 100.0f, 60.0f};

// With wrap off, only a newline in the text starts a new line. The expected text leaves out the
// spaces at which a line was broken.
struct LayoutCase {
    const char* name;
    std::string text;
    TextAnchor alignment;
    bool wrap;
    Lines expected;
};

// The lines are aligned as a block vertically and one by one horizontally. For "middle centre" two
// lines take 40 of 60 px, so the block starts at 10 and "Hello", 50 wide, at (100 - 50) / 2 = 25.
// Text too big for the box keeps its alignment and sticks out: 110 px centred in 100 starts at -5,
// and four lines centred in 60 px run from 70 down to -10.
TEST(TextLayoutTest, LinesBreakAndSitWhereTheAlignmentSays) {
    const LayoutCase cases[] = {
        {"wraps at the space", "Hello world", TextAnchor::UpperLeft, true,
         {{"Hello", {0, 40, 50, 20}}, {"world", {0, 20, 50, 20}}}},
        {"middle centre", "Hello world", TextAnchor::MiddleCenter, true,
         {{"Hello", {25, 30, 50, 20}}, {"world", {25, 10, 50, 20}}}},
        {"lower right", "Hello world", TextAnchor::LowerRight, true,
         {{"Hello", {50, 20, 50, 20}}, {"world", {50, 0, 50, 20}}}},
        {"a line exactly as wide as the box", "0123456789", TextAnchor::UpperLeft, true, {{"0123456789", {0, 40, 100, 20}}}},
        {"overflow keeps one line", "Hello world", TextAnchor::UpperCenter, false, {{"Hello world", {-5, 40, 110, 20}}}},
        {"a word wider than the box breaks", "abcdefghijklmno", TextAnchor::UpperLeft, true,
         {{"abcdefghij", {0, 40, 100, 20}}, {"klmno", {0, 20, 50, 20}}}},
        {"the spaces at a break are dropped", "aaaa   bbbbbbb", TextAnchor::UpperRight, true,
         {{"aaaa", {60, 40, 40, 20}}, {"bbbbbbb", {30, 20, 70, 20}}}},
        {"words fill a line before it breaks", "ab cd ef gh ij", TextAnchor::UpperLeft, true,
         {{"ab cd ef", {0, 40, 80, 20}}, {"gh ij", {0, 20, 50, 20}}}},
        {"line breaks, an empty line among them", "a\n\nbb", TextAnchor::UpperLeft, true,
         {{"a", {0, 40, 10, 20}}, {"", {0, 20, 0, 20}}, {"bb", {0, 0, 20, 20}}}},
        {"too many lines overflow below", "1\n2\n3\n4", TextAnchor::MiddleLeft, false,
         {{"1", {0, 50, 10, 20}}, {"2", {0, 30, 10, 20}}, {"3", {0, 10, 10, 20}}, {"4", {0, -10, 10, 20}}}},
        {"a character is a code point, a bad byte one character", "ÄÖÜ ÄÖÜÄÖÜ\xff", TextAnchor::UpperLeft, true,
         {{"ÄÖÜ", {0, 40, 30, 20}}, {"ÄÖÜÄÖÜ\xff", {0, 20, 70, 20}}}},
        {"nothing", "", TextAnchor::UpperLeft, true, {}},
    };
    const MonospaceFont font;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In order: pixel size, alignment, wrap and line spacing.
        const TextLayout::Settings settings{20.0f, c.alignment, c.wrap, 1.0f};
        EXPECT_EQ(TextLayout::layout(c.text, kBox, settings, font), c.expected);
    }
}

// Spacing stretches the line's box as well: 20 * 1.5 = 30, so the top line starts at 60 - 30 = 30.
// In a box of width 0 no character fits, and placing one per line anyway is what lets the layout
// reach the end of the text.
TEST(TextLayoutTest, LineSpacingAndANarrowBox) {
    const MonospaceFont font;
    EXPECT_EQ(TextLayout::layout("ab cd", kBox, {20.0f, TextAnchor::UpperLeft, true, 1.5f}, font),
              (Lines{{"ab cd", {0, 30, 50, 30}}}));
    EXPECT_EQ(TextLayout::layout("abc", Rect{0, 0, 0, 60}, {20.0f, TextAnchor::UpperLeft, true, 1.0f}, font),
              (Lines{{"a", {0, 40, 10, 20}}, {"b", {0, 20, 10, 20}}, {"c", {0, 0, 10, 20}}}))
        << "a box with no width still takes one character a line";
}

class TextComponentTest : public UiTest {};

// The scene gives sizes in canvas units, and a 2560x1440 screen doubles them, the font size
// included. Aligned right, "120" starts at 100 - 30 = 70; the two lines leave 20 of the 60 px
// free, so the lower one sits at 20 + 10 = 30.
TEST_F(TextComponentTest, LaysOutInItsRectangleAtTheCanvasScale) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Coins", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "anchoredPosition": [10, 10], "sizeDelta": [40, 30]}},
            {"type": "Text", "fields": {"text": "120 coins", "fontSize": 10, "alignment": "MiddleRight"}}]}]}]})");
    // Set after loading, so pixelSize and layout must take the scale when they are asked.
    Screen::setSize(2560, 1440);
    const auto& text = get<ui::Text>("Canvas/Coins");
    EXPECT_EQ(text.pixelSize(), 20.0f);
    // The box is 80 x 60 px from (20, 20): "120 coins" is too wide, so it wraps to two lines.
    EXPECT_EQ(text.layout(MonospaceFont()), (Lines{{"120", {70, 50, 30, 20}}, {"coins", {50, 30, 50, 20}}}));
}

// The scene is built directly to read the loader's message, which also states the smallest size
// accepted, 1.
TEST_F(TextComponentTest, BadTextSettingsAreLoadErrors) {
    const auto data = Json::parse(R"({"objects": [{"name": "Label", "components": [{"type": "Text", "fields": {"fontSize": 0}}]}]})");
    EXPECT_EQ(world.engine().loader().buildScene(data, "Menu", "scenes/Menu.json").error,
              "scenes/Menu.json: Label: Text: fontSize 0 is below 1");
}

} // namespace
