// The glyph atlas in a real GL context: glyphs belong to the font that made them, even when a
// later font is read at a freed one's address, and texts far too big to draw draw nothing
// rather than bring the rasteriser down.
#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrueTypeFont.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Has to be installed at this path, or read() throws. Its W differs in size from the default
// font's, which the test of reused addresses depends on.
constexpr const char* kMonoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Throws instead of returning null, so callers use the font unchecked and a missing file fails the
// test with the loader's message.
std::unique_ptr<TrueTypeFont> read(const char* file) {
    std::string error;
    auto font = TrueTypeFont::load(file, error);
    if (!font) throw std::runtime_error(std::string(file) + ": " + error);
    return font;
}

class GlyphAtlasTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no atlas is used without the
    // window's GL context.
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow({320, 180}), ""); }

    // Static because it runs in the initialiser of world, while the fixture is still being built.
    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
};

TEST_F(GlyphAtlasTest, AFontReadWhereAFreedOneLivedGetsItsOwnGlyphs) {
    GlyphAtlas atlas;
    auto sans = read(FontLibrary::kDefaultFontFile);
    GlyphAtlas::Glyph sansW;
    ASSERT_EQ(atlas.glyph(*sans, U'W', 40, sansW), GlyphAtlas::Outcome::Found);
    // Kept for comparing addresses only; the font it points to is gone after the reset.
    const TrueTypeFont* freedAt = sans.get();
    sans.reset();
    // As when the default font is replaced: the next font read often lands in the freed block.
    std::vector<std::unique_ptr<TrueTypeFont>> elsewhere;
    // Fonts that land elsewhere stay alive in the vector, so their blocks can't be handed out
    // again and each try gets a new address. After eight misses the last of them is used.
    std::unique_ptr<TrueTypeFont> mono;
    while (!mono && elsewhere.size() < 8) {
        auto font = read(kMonoFontFile);
        if (font.get() == freedAt) mono = std::move(font);
        else elsewhere.push_back(std::move(font));
    }
    // Has to be noted before the fallback fills mono, after which the pointer no longer tells
    // which way it went.
    const bool sameAddress = mono != nullptr;
    if (!mono) mono = std::move(elsewhere.back());

    GlyphAtlas::Glyph monoW;
    ASSERT_EQ(atlas.glyph(*mono, U'W', 40, monoW), GlyphAtlas::Outcome::Found);
    // Drawn straight from the font, past the atlas, as the measure for what the atlas returned.
    const TrueTypeFont::Bitmap own = mono->rasterize(U'W', 40.0f);
    EXPECT_NE(own.size, sansW.size) << "the two fonts' W differ, so a stale glyph shows";
    EXPECT_EQ(monoW.size, own.size);
    EXPECT_EQ(monoW.offset, own.offset);
    EXPECT_NE(monoW.uv, sansW.uv) << "a glyph of its own, not the freed font's";
    // Comes last so that the checks above run with either font; the skip only records that the
    // address was not reused.
    if (!sameAddress) GTEST_SKIP() << "no font was read at the freed address (this allocator does not reuse it)";
}

TEST_F(GlyphAtlasTest, ATextGivenAHugeSizeFromCodeDrawsNothingAndTheOthersStillDraw) {
    Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
        "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Huge", "components": [{"type": "Text", "fields": {"text": "WWW", "fontSize": 40, "color": [1, 1, 1, 1]}}]},
        {"name": "Small", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 40]}},
            {"type": "Text", "fields": {"text": "ok", "fontSize": 20, "color": [1, 0, 0, 1]}}]}]}]})");
    // Set on the component after loading, so the size of 40 in the JSON is replaced before the
    // first step.
    scene.find("Canvas/Huge")->getComponent<ui::Text>()->fontSize = 60000;
    world.step(2);
    const ScreenCapture capture = world.engine().get<RenderSystem>()->captureFrame();
    int white = 0;
    int red = 0;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x) {
            // Each comparison adds 0 or 1. The two colours tell the texts apart: white needs green
            // above 200 and red needs it below 60, so no pixel counts for both.
            const glm::u8vec4 p = capture.pixel(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
            red += p.r > 120 && p.g < 60 && p.b < 60;
        }
    EXPECT_EQ(white, 0) << "a glyph bigger than any atlas is not drawn";
    EXPECT_GT(red, 20) << "the small text still draws";
}

} // namespace
} // namespace engine
