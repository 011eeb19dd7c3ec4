/*
 * Passes window events straight on to the sources of the touch input system. It keeps no input
 * state itself, only whether it is registered as a listener. Handlers just update a source, and
 * the game sees the result once TouchInputSystem::pollEvents has combined them.
 */
#include "packages/touchinput/PlatformInput.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <algorithm>

namespace packages::touchinput {

void PlatformInput::start() {
    if (auto* window = engine::Engine::current().get<engine::WindowSystem>()) {
        window->addListener(*this);
        listening_ = true;
        // Lays the buttons out for the real size at once; otherwise the default layout would stay
        // until the first resize.
        screenResized(window->window().drawableSize());
    }
}

void PlatformInput::shutdown() {
    if (!listening_) return;
    if (auto* window = engine::Engine::current().get<engine::WindowSystem>()) window->removeListener(*this);
    listening_ = false;
}

void PlatformInput::keyChanged(engine::KeyCode key, bool down) {
    // The engine's key codes are the package's: letters, space, arrows.
    input_.keyboard().setKeyHeld(static_cast<Key>(engine::codeOf(key)), down);
}

void PlatformInput::pointerDown(int32_t id, glm::vec2 position) { input_.touchScreen().fingerDown(id, position); }

void PlatformInput::pointerMoved(int32_t id, glm::vec2 position) { input_.touchScreen().fingerMoved(id, position); }

void PlatformInput::pointerUp(int32_t id) { input_.touchScreen().fingerUp(id); }

void PlatformInput::pointerCanceled(int32_t id) { input_.touchScreen().fingerCanceled(id); }

void PlatformInput::gamepadChanged(const engine::GamepadState& state) {
    input_.direct().holdAxis(Axis::Horizontal, state.leftStickX);
    // The triggers work against each other: 0.75 right and 0.25 left give 0.5, and both fully
    // pulled give 0.
    input_.direct().holdAxis(Axis::Vertical, std::clamp(state.rightTrigger - state.leftTrigger, -1.0f, 1.0f));
    input_.direct().holdKey(codeOf(Key::Space), state.southButton);
}

void PlatformInput::screenResized(glm::ivec2 size) {
    // standardLayout throws for a size of zero, so each side is raised to at least 1 pixel. The
    // assignment replaces the button list, so button pointers taken earlier must not be kept.
    input_.controls() = OnScreenControls::standardLayout(glm::vec2(std::max(size.x, 1), std::max(size.y, 1)));
}

} // namespace packages::touchinput
