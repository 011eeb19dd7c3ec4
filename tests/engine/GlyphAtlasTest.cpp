// Texts in a real GL context: one far too big to draw draws nothing rather than bring the
// rasteriser down.
#include "engine/render/RenderSystem.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class HugeTextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(world.openOffscreenWindow({320, 180}), ""); }

    static TestWorld::Options options() {
        TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        return o;
    }

    TestWorld world{options()};
};

TEST_F(HugeTextTest, ATextGivenAHugeSizeFromCodeDrawsNothingAndTheOthersStillDraw) {
    Scene& scene = world.sceneFromJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
        "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Huge", "components": [{"type": "Text", "fields": {"text": "WWW", "fontSize": 40, "color": [1, 1, 1, 1]}}]},
        {"name": "Small", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 40]}},
            {"type": "Text", "fields": {"text": "ok", "fontSize": 20, "color": [1, 0, 0, 1]}}]}]}]})");
    scene.find("Canvas/Huge")->getComponent<ui::Text>()->fontSize = 60000;
    world.step(2);
    const ScreenCapture capture = world.engine().get<RenderSystem>()->captureFrame();
    int white = 0;
    int red = 0;
    for (int y = 0; y < capture.size.y; ++y)
        for (int x = 0; x < capture.size.x; ++x) {
            const glm::u8vec4 p = capture.pixel(x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
            red += p.r > 120 && p.g < 60 && p.b < 60;
        }
    EXPECT_EQ(white, 0) << "a glyph bigger than any atlas is not drawn";
    EXPECT_GT(red, 20) << "the small text still draws";
}

} // namespace
} // namespace engine
