// The UI drawn by the real renderer in an offscreen window: images in their rectangles and
// colours, filled images, sprites, texts in the real font where their layout puts them, the
// stand-in boxes of a font that cannot be read, and canvases in sorting order.
#include "engine/platform/WindowSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MonospaceFont.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

// The window has the same size as the reference resolution in canvas(), so one canvas unit is one
// captured pixel. The tests write rectangles in canvas units and count pixels against them; a
// different size here would scale the UI and break those counts.
constexpr glm::ivec2 kScreen{640, 360};

// Strict enough that a half-transparent red over blue, about (128, 0, 128), does not count, while
// pure red (255, 0, 0) does.
bool reddish(glm::u8vec4 p) { return p.r > 200 && p.g < 40 && p.b < 40; }
// Alpha is ignored. The text tests use this to tell ink from background, which works as long as
// the empty frame stays at 40 or below in the three colour channels.
bool lit(glm::u8vec4 p) { return p.r > 40 || p.g > 40 || p.b > 40; }

// A UI element at (x, y) from the bottom left, w x h pixels (the canvas is made for the screen).
std::string element(const std::string& name, glm::vec4 rect, const std::string& graphic) {
    // With anchors and pivot at (0, 0) the anchored position is the element's bottom left corner.
    // In rect, z is the width and w the height. The graphic is pasted in unchanged as the second
    // component, so it has to be one complete JSON object.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(rect.x) + ", " + std::to_string(rect.y) + R"(], "sizeDelta": [)" + std::to_string(rect.z) + ", " +
           std::to_string(rect.w) + "]}}, " + graphic + "]}";
}

// The children are pasted between the brackets as they come: one element() string, or several
// joined by commas.
std::string canvas(const std::string& name, int sortingOrder, const std::string& children) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360], "sortingOrder": )" +
           std::to_string(sortingOrder) + "}}], \"children\": [" + children + "]}";
}

class UiRenderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test tries to capture a
    // frame without a window.
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow(kScreen), "") << "the offscreen window did not open"; }

    // The pointer is dereferenced unchecked, so the engine must hold a RenderSystem by the time a
    // test calls this.
    RenderSystem& renderer() { return *world.engine().get<RenderSystem>(); }

    // Takes one canvas() string or several joined by commas. The returned scene lets a test find
    // its objects again by path, such as "Canvas/Label".
    Scene& show(const std::string& canvases) { return world.sceneFromJson(R"({"objects": [)" + canvases + "]}"); }

    // Pixels of the capture inside rect (UI pixels, origin bottom left) that pass test.
    static int countIn(const ScreenCapture& capture, const ui::Rect& rect, const std::function<bool(glm::u8vec4)>& test) {
        int count = 0;
        // The upper edges are left out, so {100, 50, 200, 100} visits exactly 200 * 100 pixels.
        // The capture counts its rows from the top and the UI from the bottom, so UI row 0 of a
        // 360-pixel capture is read from row 359. Positions outside the capture are skipped, not
        // read.
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.yMax()); ++y)
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.xMax()); ++x)
                if (x >= 0 && y >= 0 && x < capture.size.x && y < capture.size.y && test(capture.pixel(x, capture.size.y - 1 - y)))
                    ++count;
        return count;
    }

    // A negative amount shrinks the rectangle: {100, 100, 100, 200} grown by -3 becomes {103, 103,
    // 94, 194}.
    static ui::Rect grown(const ui::Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

    // Static, because it runs while the fixture's members are still being initialised. It points
    // the world at the real content directory, where the sprite test finds its texture.
    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
};

// The same count is taken twice, inside the rectangle and over the whole screen. When both are
// 20000, the rectangle is completely red and no red pixel lies outside it.
TEST_F(UiRenderTest, ImageColourFillsItsRectangleAndNothingElse) {
    show(canvas("Canvas", 0, element("Panel", {100, 50, 200, 100}, R"({"type": "Image", "fields": {"color": [1, 0, 0, 1]}})")));
    const ScreenCapture capture = renderer().captureFrame();
    const ui::Rect rect{100, 50, 200, 100};
    EXPECT_EQ(countIn(capture, rect, reddish), 200 * 100);
    EXPECT_EQ(countIn(capture, {0, 0, 640, 360}, reddish), 200 * 100);
}

TEST_F(UiRenderTest, TranslucentImageBlendsOverWhatIsBelowAndTheFrameStaysOpaque) {
    // The red element covers the left half of the blue one, so x = 100 shows the blend and x = 500
    // the plain blue. Both span the full height, so it makes no difference that pixel() counts
    // rows from the top.
    show(canvas("Canvas", 0,
                element("Under", {0, 0, 640, 360}, R"({"type": "Image", "fields": {"color": [0, 0, 1, 1]}})") + ", " +
                    element("Over", {0, 0, 320, 360}, R"({"type": "Image", "fields": {"color": [1, 0, 0, 0.5]}})")));
    const ScreenCapture capture = renderer().captureFrame();
    const glm::u8vec4 mixed = capture.pixel(100, 100);
    // Half of 255 is 127.5 for both red and blue; the tolerance of 2 absorbs the rounding to 8
    // bits.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.b, 128, 2);
    // The red layer's alpha of 0.5 must weigh the colours without being left behind in the frame's
    // own alpha.
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(capture.pixel(500, 100), glm::u8vec4(0, 0, 255, 255));
}

struct FillCase {
    const char* name;
    // A JSON fragment without a comma at either end; the test appends it straight after the
    // fillAmount field.
    const char* fields;
    ui::Rect covered; // the half of the 200 x 200 image at (100, 100) that shows
    ui::Rect bare;
};

// UiRenderTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FilledImageTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FilledImageTest, HalfFilledCoversHalfItsRectangle) {
    show(canvas("Canvas", 0,
                element("Bar", {100, 100, 200, 200},
                        std::string(R"({"type": "Image", "fields": {"color": [1, 0, 0, 1], "type": "Filled", "fillAmount": 0.5, )") +
                            GetParam().fields + "}}")));
    const ScreenCapture capture = renderer().captureFrame();
    // Inset a little: the edge of a wedge through the centre is shared by both halves.
    const auto inset = [](ui::Rect r) { return grown(r, -3.0f); };
    // For the left half, 100 x 200 pixels, the inset leaves 94 * 194 = 18236 pixels, which must be
    // red without exception.
    const int area = static_cast<int>(inset(GetParam().covered).width * inset(GetParam().covered).height);
    EXPECT_EQ(countIn(capture, inset(GetParam().covered), reddish), area);
    EXPECT_EQ(countIn(capture, inset(GetParam().bare), reddish), 0);
    // The full count includes the strips the inset left out. The cut between the halves is 200
    // pixels long, so a deviation of 200 allows about one pixel per row or column to fall on
    // either side.
    EXPECT_NEAR(countIn(capture, {0, 0, 640, 360}, reddish), 200 * 100, 200);
}

// The four halves of the square from (100, 100) to (300, 300), cut at x = 200 or at y = 200.
constexpr ui::Rect kLeft{100, 100, 100, 200};
constexpr ui::Rect kRight{200, 100, 100, 200};
constexpr ui::Rect kBottom{100, 100, 200, 100};
constexpr ui::Rect kTop{100, 200, 200, 100};

// In the radial cases a half fill turns 180 degrees from its origin. Starting at the right and
// going clockwise it passes the bottom and ends at the left, so the bottom half is covered. Gtest
// builds test names from the final lambda, so the case names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, FilledImageTest,
    ::testing::Values(FillCase{"HorizontalFromTheLeft", R"("fillMethod": "Horizontal", "fillOrigin": 0)", kLeft, kRight},
                      FillCase{"HorizontalFromTheRight", R"("fillMethod": "Horizontal", "fillOrigin": 1)", kRight, kLeft},
                      FillCase{"VerticalFromTheBottom", R"("fillMethod": "Vertical", "fillOrigin": 0)", kBottom, kTop},
                      FillCase{"VerticalFromTheTop", R"("fillMethod": "Vertical", "fillOrigin": 1)", kTop, kBottom},
                      // From the bottom clockwise: past the left side to the top.
                      FillCase{"RadialFromTheBottomClockwise", R"("fillMethod": "Radial360", "fillOrigin": 0, "fillClockwise": true)", kLeft, kRight},
                      FillCase{"RadialFromTheBottomAnticlockwise", R"("fillMethod": "Radial360", "fillOrigin": 0, "fillClockwise": false)", kRight, kLeft},
                      FillCase{"RadialFromTheRightClockwise", R"("fillMethod": "Radial360", "fillOrigin": 1, "fillClockwise": true)", kBottom, kTop}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(UiRenderTest, SpriteShowsItsTextureAndAnUnreadableOneShowsMagenta) {
    show(canvas("Canvas", 0,
                element("Card", {0, 0, 200, 200}, R"({"type": "Image", "fields": {"sprite": "RENDERCHECK/Checker"}})") + ", " +
                    element("Lost", {300, 0, 100, 100}, R"({"type": "Image", "fields": {"sprite": "NOWHERE/Lost"}})")));
    // The broken sprite stays on screen for several frames before the capture, so the single log
    // line expected below also shows that the message is not repeated per frame.
    world.step(3);
    const ScreenCapture capture = renderer().captureFrame();
    // The two colour tests cannot both accept one pixel: this one needs red below 80, the next
    // needs it above 100. Each must find more than 5000 of the sprite's 40000 pixels, which proves
    // that two different colours of the texture are drawn.
    const auto bluish = [](glm::u8vec4 p) { return p.b > 120 && p.r < 80 && p.g < 100; };
    const auto light = [](glm::u8vec4 p) { return p.r > 100 && p.g > 100 && p.b > 100; };
    EXPECT_GT(countIn(capture, {0, 0, 200, 200}, bluish), 5000);
    EXPECT_GT(countIn(capture, {0, 0, 200, 200}, light), 5000);
    // Compared exactly and over the full 100 x 100 rectangle, so the missing texture has to fill
    // its element completely.
    EXPECT_EQ(countIn(capture, {300, 0, 100, 100}, [](glm::u8vec4 p) { return p == glm::u8vec4(255, 0, 255, 255); }), 100 * 100);
    EXPECT_EQ(world.logLinesContaining("texture 'NOWHERE/Lost' could not be read"), 1u);
}

// The pixels a text lit: all within the boxes of its laid-out lines.
struct TextPixels {
    int inside = 0;
    int outside = 0;
};

// Sorts the lit pixels of the whole capture by whether a line's box, widened by 2 pixels on each
// side, contains their centre. A pixel in two overlapping boxes still counts once, so inside can
// be compared with an exact area.
TextPixels textPixels(const ScreenCapture& capture, const std::vector<ui::TextLayout::Line>& lines) {
    TextPixels pixels;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x) {
            if (!lit(capture.pixel(x, capture.size.y - 1 - y))) continue;
            bool in = false;
            // A glyph may reach a pixel past its advance (italics, round letters at the edge).
            for (const auto& line : lines)
                in = in || ui::Rect{line.box.x - 2, line.box.y - 2, line.box.width + 4, line.box.height + 4}.contains(
                               {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // The conditional yields the chosen counter itself, not a copy, so the increment lands
            // in pixels.
            ++(in ? pixels.inside : pixels.outside);
        }
    return pixels;
}

TEST_F(UiRenderTest, TextDrawsItsGlyphsInsideItsLaidOutLines) {
    Scene& scene = show(canvas("Canvas", 0, element("Label", {40, 100, 300, 200}, R"({"type": "Text", "fields": {
        "text": "Hitch hauls heavy loads over the hills", "fontSize": 36, "color": [1, 1, 1, 1]}})")));
    const ScreenCapture capture = renderer().captureFrame();
    // The empty name matches the text, which sets no font. Laying the text out again with the font
    // it was drawn in gives the boxes where the glyphs should be.
    const auto* font = renderer().fonts().find("");
    ASSERT_NE(font, nullptr);
    const auto lines = scene.find("Canvas/Label")->getComponent<ui::Text>()->layout(*font);
    // At size 36 the sentence does not fit a width of 300. Requiring two lines makes sure that the
    // wrapping is part of what the pixels are checked against.
    ASSERT_GE(lines.size(), 2u);
    const TextPixels pixels = textPixels(capture, lines);
    EXPECT_EQ(pixels.outside, 0);
    // Every line has ink of its own.
    for (const auto& line : lines) EXPECT_GT(countIn(capture, line.box, lit), 150) << line.text;
    EXPECT_EQ(world.logLinesContaining("draw as boxes"), 0u);
}

// The logged text is matched as a part of a log line, so it may stop before the parts that differ
// from one machine to another, such as a content path.
struct MissingFontCase {
    const char* name;
    const char* font;
    std::function<void(RenderSystem&)> prepare;
    const char* logged;
};

class MissingFontTest : public UiRenderTest, public ::testing::WithParamInterface<MissingFontCase> {};

TEST_P(MissingFontTest, LogsOnceAndDrawsABoxForEachCharacter) {
    // Runs before the scene exists, so the first draw of the text already meets the unreadable
    // font.
    GetParam().prepare(renderer());
    Scene& scene = show(canvas("Canvas", 0, element("Label", {40, 100, 400, 100}, std::string(R"({"type": "Text", "fields": {
        "text": "AB CD", "fontSize": 40, "color": [1, 1, 1, 1], "font": ")") + GetParam().font + "\"}}")));
    world.step(3);
    const ScreenCapture capture = renderer().captureFrame();
    EXPECT_EQ(world.logLinesContaining(GetParam().logged), 1u);
    const auto lines = scene.find("Canvas/Label")->getComponent<ui::Text>()->layout(ui::MonospaceFont());
    ASSERT_EQ(lines.size(), 1u);
    const TextPixels pixels = textPixels(capture, lines);
    EXPECT_EQ(pixels.outside, 0);
    // Four boxes of 16 x 24 pixels (a fifth of each 20-pixel advance is left open), none for the space.
    EXPECT_EQ(pixels.inside, 4 * 16 * 24);
    // The space is the third character, so its cell starts 2 * 20 = 40 pixels into the line and is
    // 20 wide. It must stay dark.
    EXPECT_EQ(countIn(capture, {lines[0].box.x + 40, lines[0].box.y, 20, lines[0].box.height}, lit), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, MissingFontTest,
    ::testing::Values(MissingFontCase{"NamedFont", "NOWHERE/Font", [](RenderSystem&) {},
                                      "font 'NOWHERE/Font' could not be read from"},
                      MissingFontCase{"DefaultFont", "",
                                      [](RenderSystem& r) { r.fonts().setDefaultFontFile("/no/such/DejaVuSans.ttf"); },
                                      "the default font could not be read from /no/such/DejaVuSans.ttf: it cannot be opened; its texts draw as boxes"}),
    [](const auto& test) { return std::string(test.param.name); });

// Top comes first in the scene with order 1 and Below second with order 0. Drawing in scene order
// would leave red on top, so a blue pixel shows that the sorting order decides.
TEST_F(UiRenderTest, HigherSortingOrderDrawsOnTopWhateverTheSceneOrder) {
    Scene& scene = show(canvas("Top", 1, element("Blue", {0, 0, 640, 360}, R"({"type": "Image", "fields": {"color": [0, 0, 1, 1]}})")) +
                        ", " + canvas("Below", 0, element("Red", {0, 0, 640, 360}, R"({"type": "Image", "fields": {"color": [1, 0, 0, 1]}})")));
    EXPECT_EQ(renderer().captureFrame().pixel(320, 180), glm::u8vec4(0, 0, 255, 255));
    // The field is changed directly, without reloading or stepping. The very next capture has to
    // use the new order, so an order remembered from loading would fail here.
    scene.find("Below")->getComponent<ui::Canvas>()->sortingOrder = 2;
    EXPECT_EQ(renderer().captureFrame().pixel(320, 180), glm::u8vec4(255, 0, 0, 255));
}

} // namespace
} // namespace engine
