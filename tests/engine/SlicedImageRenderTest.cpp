// Sliced images drawn by the real renderer in an offscreen window: the sprite's border keeps its
// pixel size on a stretched rectangle, a border file that cannot slice the sprite falls back to
// the whole sprite stretched with one log line, and a button's pressed and disabled tints reach
// the colour drawn.
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

constexpr glm::ivec2 kScreen{640, 360};
constexpr int kSpriteSide = 64;
constexpr int kBand = 16;
// Where the test draws its image: 300 x 200 pixels, lower left at (100, 80).
constexpr ui::Rect kPlace{100, 80, 300, 200};

bool red(glm::u8vec4 p) { return p.r > 200 && p.g < 40 && p.b < 40; }
bool blue(glm::u8vec4 p) { return p.b > 200 && p.r < 40 && p.g < 40; }

// A content folder of its own: TEST/Framed is a 64 x 64 sprite, a red band of 16 pixels round a
// blue middle; each case writes the border file beside it.
class SlicedImageRenderTest : public ::testing::Test {
protected:
    static std::filesystem::path contentDir() {
        return std::filesystem::path(::testing::TempDir()) / ("hitch-sliced-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    void SetUp() override {
        std::filesystem::create_directories(contentDir() / "textures" / "TEST");
        ScreenCapture sprite{{kSpriteSide, kSpriteSide}, {}};
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x) {
                const bool band = x < kBand || y < kBand || x >= kSpriteSide - kBand || y >= kSpriteSide - kBand;
                sprite.rgba.insert(sprite.rgba.end(), {uint8_t(band ? 255 : 0), 0, uint8_t(band ? 0 : 255), 255});
            }
        ASSERT_EQ(sprite.writePng(contentDir() / "textures" / "TEST" / "Framed.png"), "");
        TestWorld::Options options;
        options.contentDir = contentDir();
        world = std::make_unique<TestWorld>(options);
        ASSERT_EQ(world->openOffscreenWindow(kScreen), "");
    }

    void writeBorder(const std::string& text) { std::ofstream(contentDir() / "textures" / "TEST" / "Framed.json") << text; }

    // The sprite, sliced, in kPlace on a canvas made for the screen; extra: more components.
    Scene& show(const std::string& extra = "") {
        return world->sceneFromJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [640, 360]}}], "children": [
            {"name": "Card", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [100, 80], "sizeDelta": [300, 200]}},
             {"type": "Image", "fields": {"sprite": "TEST/Framed", "type": "Sliced"}})" + extra + "]}]}]}");
    }

    ScreenCapture frame() {
        world->step(2);
        return world->engine().get<RenderSystem>()->captureFrame();
    }

    // The pixel x right of the image's left edge, halfway up it.
    static glm::u8vec4 across(const ScreenCapture& capture, int x) {
        return capture.pixel(static_cast<int>(kPlace.x) + x, kScreen.y - 1 - static_cast<int>(kPlace.center().y));
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(SlicedImageRenderTest, TheBorderKeepsItsPixelSizeAndTheMiddleStretches) {
    writeBorder(R"({"border": [16, 16, 16, 16]})");
    show();
    const ScreenCapture capture = frame();
    EXPECT_TRUE(red(across(capture, 4)));
    EXPECT_TRUE(red(across(capture, kBand - 3)));
    EXPECT_TRUE(blue(across(capture, kBand + 6))) << "stretched whole, the band would be 75 pixels wide";
    EXPECT_TRUE(blue(across(capture, 150)));
    EXPECT_TRUE(blue(across(capture, 300 - kBand - 6)));
    EXPECT_TRUE(red(across(capture, 300 - 4)));
    EXPECT_EQ(world->logLinesContaining("no usable border"), 0u);
}

struct BadBorderCase {
    const char* name;
    const char* file; // null: none written
    const char* logged;
};

class BadSpriteBorderTest : public SlicedImageRenderTest, public ::testing::WithParamInterface<BadBorderCase> {};

TEST_P(BadSpriteBorderTest, DrawsTheWholeSpriteStretchedAndLogsOnce) {
    if (GetParam().file) writeBorder(GetParam().file);
    show();
    frame();
    const ScreenCapture capture = frame();
    // The band stretched whole: 16 of 64 sprite pixels across 300 screen pixels.
    EXPECT_TRUE(red(across(capture, 60)));
    EXPECT_TRUE(blue(across(capture, 150)));
    EXPECT_EQ(world->logLinesContaining("sprite 'TEST/Framed' has no usable border"), 1u);
    EXPECT_EQ(world->logLinesContaining(GetParam().logged), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Borders, BadSpriteBorderTest,
    ::testing::Values(BadBorderCase{"Negative", R"({"border": [16, -4, 16, 16]})", "a border of -4 is not a size"},
                      BadBorderCase{"LargerThanTheSprite", R"({"border": [40, 16, 40, 16]})", "left and right borders (40 + 40) are wider than the sprite (64)"},
                      BadBorderCase{"NotABorder", R"({"border": [16, 16]})", "does not hold"},
                      BadBorderCase{"NotJson", "border: 16", "does not hold"},
                      BadBorderCase{"Missing", nullptr, "is missing or cannot be read"}),
    [](const auto& test) { return std::string(test.param.name); });

// The middle of the sprite is pure blue, so the drawn blue is 255 times the tint's blue.
struct TintCase {
    const char* name;
    bool interactable;
    bool held;
    int blue;
};

class SlicedButtonTintTest : public SlicedImageRenderTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(SlicedButtonTintTest, TheStateTintReachesTheDrawnColour) {
    writeBorder(R"({"border": [16, 16, 16, 16]})");
    show(std::string(R"(, {"type": "Button", "fields": {"interactable": )") + (GetParam().interactable ? "true" : "false") +
                        R"(, "normalColor": [1, 1, 1, 1], "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.25, 0.25, 0.25, 1]}})");
    if (GetParam().held) ui::UiInput::pointerDown(kPlace.center().x, kPlace.center().y);
    const ScreenCapture capture = frame();
    EXPECT_NEAR(across(capture, 150).b, GetParam().blue, 2);
    if (GetParam().held) ui::UiInput::pointerUp(kPlace.center().x, kPlace.center().y);
}

INSTANTIATE_TEST_SUITE_P(States, SlicedButtonTintTest,
                         ::testing::Values(TintCase{"Normal", true, false, 255}, TintCase{"Pressed", true, true, 128},
                                           TintCase{"Disabled", false, false, 64}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace engine
