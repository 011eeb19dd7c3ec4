#include "packages/touchinput/OnScreenControlsOverlay.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenPainter.h"
#include "packages/touchinput/HideOnScreenControls.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <array>

namespace packages::touchinput {
namespace {

constexpr glm::vec4 kFace{0.08f, 0.08f, 0.10f, 0.35f};
constexpr glm::vec4 kHeldFace{0.85f, 0.85f, 0.90f, 0.45f};
constexpr glm::vec4 kBorder{1.0f, 1.0f, 1.0f, 0.45f};
constexpr glm::vec4 kGlyph{1.0f, 1.0f, 1.0f, 0.8f};
constexpr float kBorderShare = 0.03f;

// A point of the button's square from shares of its side (0,0 bottom left).
glm::vec2 at(const ScreenRect& area, float x, float y) { return area.min + (area.max - area.min) * glm::vec2(x, y); }

void triangle(engine::ScreenPainter& painter, const ScreenRect& area, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const std::array<glm::vec2, 3> corners{at(area, a.x, a.y), at(area, b.x, b.y), at(area, c.x, c.y)};
    painter.polygon(corners, kGlyph);
}

void bar(engine::ScreenPainter& painter, const ScreenRect& area, glm::vec2 min, glm::vec2 max) {
    const glm::vec2 from = at(area, min.x, min.y);
    const glm::vec2 to = at(area, max.x, max.y);
    painter.fill({from.x, from.y, to.x - from.x, to.y - from.y}, kGlyph);
}

void drawGlyph(engine::ScreenPainter& painter, const OnScreenButton& button) {
    const ScreenRect& a = button.area;
    switch (button.control) {
    case OnScreenControl::Left: triangle(painter, a, {0.28f, 0.5f}, {0.68f, 0.25f}, {0.68f, 0.75f}); break;
    case OnScreenControl::Right: triangle(painter, a, {0.72f, 0.5f}, {0.32f, 0.75f}, {0.32f, 0.25f}); break;
    case OnScreenControl::Accelerate: // a tall pedal with an arrow up
        bar(painter, a, {0.38f, 0.2f}, {0.62f, 0.62f});
        triangle(painter, a, {0.5f, 0.84f}, {0.32f, 0.66f}, {0.68f, 0.66f});
        break;
    case OnScreenControl::Reverse: // an arrow down from a stem
        bar(painter, a, {0.42f, 0.48f}, {0.58f, 0.78f});
        triangle(painter, a, {0.5f, 0.2f}, {0.68f, 0.46f}, {0.32f, 0.46f});
        break;
    case OnScreenControl::Brake: // a wide, flat pedal
        bar(painter, a, {0.2f, 0.36f}, {0.8f, 0.64f});
        break;
    }
}

void drawButton(engine::ScreenPainter& painter, const OnScreenButton& button, bool held) {
    const glm::vec2 size = button.area.max - button.area.min;
    const float border = kBorderShare * size.x;
    const glm::vec2 min = button.area.min;
    painter.fill({min.x + border, min.y + border, size.x - 2.0f * border, size.y - 2.0f * border}, held ? kHeldFace : kFace);
    // The border as four strips, so the face shows the world through it rather than the border.
    painter.fill({min.x, min.y, size.x, border}, kBorder);
    painter.fill({min.x, min.y + size.y - border, size.x, border}, kBorder);
    painter.fill({min.x, min.y + border, border, size.y - 2.0f * border}, kBorder);
    painter.fill({min.x + size.x - border, min.y + border, border, size.y - 2.0f * border}, kBorder);
    drawGlyph(painter, button);
}

} // namespace

void OnScreenControlsOverlay::start() {
    auto& engine = engine::Engine::current();
    auto* renderer = engine.get<engine::RenderSystem>();
    if (!renderer) return;
    renderer->addOverlay(*this);
    if (auto* window = engine.get<engine::WindowSystem>()) window->addListener(*this);
    attached_ = true;
}

void OnScreenControlsOverlay::shutdown() {
    if (!attached_) return;
    auto& engine = engine::Engine::current();
    if (auto* renderer = engine.get<engine::RenderSystem>()) renderer->removeOverlay(*this);
    if (auto* window = engine.get<engine::WindowSystem>()) window->removeListener(*this);
    attached_ = false;
}

void OnScreenControlsOverlay::keyChanged(engine::KeyCode key, bool down) {
    if (key == engine::KeyCode::F2 && down) shown_ = !shown_;
}

void OnScreenControlsOverlay::drawOverlay(engine::ScreenPainter& painter, glm::ivec2) {
    if (!shown_ || engine::Camera::allCameras().empty() || HideOnScreenControls::anyLive()) return;
    const OnScreenControls& controls = input_.controls();
    for (const OnScreenButton& button : controls.buttons()) {
        bool pressed = false;
        for (const Touch& touch : input_.touches())
            pressed = pressed || (isDown(touch.phase) && controls.buttonAt(touch.position) == &button);
        drawButton(painter, button, pressed);
    }
}

} // namespace packages::touchinput
