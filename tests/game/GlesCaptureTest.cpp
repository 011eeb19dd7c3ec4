// The game through a phone's OpenGL ES 3.0 context (Mesa gives one on the desktop too): the
// same shader bodies under the ES #version line must draw the test track and a career level
// as the desktop OpenGL 3.3 context draws them.
#include "GamePlaySession.h"

#include "engine/platform/Window.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using engine::Window;

constexpr glm::ivec2 kSize{640, 360};

// A session of the game on its own, so that the two contexts each get a fresh one.
class Session : public game::testing::GamePlaySessionTest {
public:
    void TestBody() override {}
    engine::TestWorld& testWorld() { return world; }
    void playLevel(int32_t level) { play(0, level); }
};

struct SceneCase {
    const char* name;
    void (*start)(Session&);
    friend void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }
};

struct Shot {
    engine::ScreenCapture capture;
    std::string context;
};

Shot shotThrough(Window::Profile profile, const SceneCase& scene) {
    Session session;
    engine::TestWorld& world = session.testWorld();
    const std::string why = world.openOffscreenWindow(kSize, profile);
    if (!why.empty()) return {{}, why};
    scene.start(session);
    world.stepSeconds(1.0f); // the vehicle settles, the camera closes in
    return {world.engine().get<engine::RenderSystem>()->captureFrame(),
            world.engine().get<engine::WindowSystem>()->window().glDescription()};
}

bool unlike(glm::u8vec4 a, glm::u8vec4 b) {
    const glm::ivec4 d = glm::abs(glm::ivec4(a) - glm::ivec4(b));
    return std::max({d.r, d.g, d.b}) > 8; // more than a rounding's worth in some channel
}

// Pixels of a where it is unlike b (a function of x and y giving its colour there).
template <typename Colour>
int unlikePixels(const engine::ScreenCapture& a, Colour b) {
    int count = 0;
    for (int y = 0; y < a.size.y; ++y)
        for (int x = 0; x < a.size.x; ++x) count += unlike(a.pixel(x, y), b(x, y));
    return count;
}

class GlesCaptureTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(GlesCaptureTest, DrawsThroughOpenGlEsAsThroughDesktopOpenGl) {
    const Shot desktop = shotThrough(Window::Profile::Core33, GetParam());
    const Shot phone = shotThrough(Window::Profile::Es30, GetParam());
    ASSERT_EQ(desktop.capture.size, kSize) << desktop.context;
    ASSERT_EQ(phone.capture.size, kSize) << phone.context;
    EXPECT_NE(phone.context.find("OpenGL ES 3."), std::string::npos) << phone.context;
    EXPECT_EQ(desktop.context.find("OpenGL ES"), std::string::npos) << desktop.context;
    // The frame is not of one colour: the world and the HUD are in it.
    const glm::u8vec4 corner = phone.capture.pixel(0, kSize.y - 1);
    EXPECT_GT(unlikePixels(phone.capture, [&](int, int) { return corner; }), kSize.x * kSize.y / 4);
    EXPECT_LT(unlikePixels(phone.capture, [&](int x, int y) { return desktop.capture.pixel(x, y); }), kSize.x * kSize.y / 200)
        << "at most 0.5% of the pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlesCaptureTest,
                         ::testing::Values(SceneCase{"TestTrack", [](Session& s) { s.testWorld().loadScene("TestTrack"); }},
                                           SceneCase{"CareerLevelOne", [](Session& s) { s.playLevel(1); }}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
