/*
 * Draws the on-screen buttons as sprites and lights up those under a finger. start() registers the
 * object with the renderer as an overlay and, if there is a window, as a listener; shutdown()
 * undoes both. drawOverlay then reads the layout and this frame's touches from the touch input
 * system, works out which buttons are pressed and hands each one to drawButton. It only reads that
 * input state, so hiding the buttons does not stop them from taking fingers.
 */
#include "packages/touchinput/OnScreenControlsOverlay.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/UiRenderer.h"
#include "packages/touchinput/HideOnScreenControls.h"
#include "packages/touchinput/TouchInputSystem.h"

namespace packages::touchinput {
namespace {

// The pad's face and rim come in their colours (scripts/make-ui.py): one layer, drawn as it is.
constexpr glm::vec4 kAsDrawn{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGlyph{1.0f, 1.0f, 1.0f, 0.9f};
// The rounded corners' sprite pixels per share of the pad's side, and the share the icon takes.
constexpr float kCornerPixelsPerSide = 110.0f;
constexpr float kIconShare = 0.62f;

// Brake leaves the switch and shares the final return, so a value outside the enum also gets a
// valid sprite name.
const char* iconOf(OnScreenControl control) {
    switch (control) {
    case OnScreenControl::Left: return "UI/PointerLeft";
    case OnScreenControl::Right: return "UI/PointerRight";
    case OnScreenControl::Accelerate: return "UI/ArrowUp";
    case OnScreenControl::Reverse: return "UI/ArrowDown";
    case OnScreenControl::Brake: break;
    }
    return "UI/Pill";
}

// A rounded translucent pad with a light rim and the control's icon in its middle; the brake's
// icon is a wide, flat pedal.
void drawButton(engine::UiRenderer& ui, engine::ScreenPainter& painter, const OnScreenButton& button, bool held) {
    const glm::vec2 size = button.area.max - button.area.min;
    const engine::ui::Rect pad{button.area.min.x, button.area.min.y, size.x, size.y};
    // The corner scale grows with the pad, keeping its look at any size: a side of 110 pixels
    // gives 1, a side of 220 gives 2.
    const float corners = size.x / kCornerPixelsPerSide;
    ui.drawSprite(held ? "UI/PadHeld" : "UI/Pad", pad, kAsDrawn, painter, corners);
    const bool brake = button.control == OnScreenControl::Brake;
    // On a pad of 100 by 100 pixels the brake icon is 62 by 26, the others 62 by 62.
    const glm::vec2 icon = size * (brake ? glm::vec2(0.62f, 0.26f) : glm::vec2(kIconShare));
    const glm::vec2 centre = button.area.min + size * 0.5f;
    ui.drawSprite(iconOf(button.control), {centre.x - icon.x * 0.5f, centre.y - icon.y * 0.5f, icon.x, icon.y}, kGlyph, painter,
                  brake ? icon.y / 48.0f : 0.0f);
}

} // namespace

void OnScreenControlsOverlay::start() {
    auto& engine = engine::Engine::current();
    auto* renderer = engine.get<engine::RenderSystem>();
    // Without a renderer nothing is registered and attached_ stays false, which makes shutdown()
    // return at once.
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
    // Only the press toggles; acting on the release too would undo it.
    if (key == engine::KeyCode::F2 && down) shown_ = !shown_;
}

void OnScreenControlsOverlay::drawOverlay(engine::ScreenPainter& painter, glm::ivec2) {
    if (!shown_ || engine::Camera::allCameras().empty() || HideOnScreenControls::anyLive()) return;
    auto* renderer = engine::Engine::current().get<engine::RenderSystem>();
    if (!renderer) return;
    const OnScreenControls& controls = input_.controls();
    for (const OnScreenButton& button : controls.buttons()) {
        bool pressed = false;
        // The comparison is by address, so controls must stay a reference to the system's own
        // layout. Asking buttonAt, not the button's own area, lights only the first listed button
        // where two overlap, matching the one that takes the finger.
        for (const Touch& touch : input_.touches())
            pressed = pressed || (isDown(touch.phase) && controls.buttonAt(touch.position) == &button);
        drawButton(renderer->ui(), painter, button, pressed);
    }
}

} // namespace packages::touchinput
