#pragma once

#include "engine/input/GamepadState.h"
#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

// What a platform back end reports as the player uses keys, pointers and controllers, in the
// order it happens, during frame step 1. Positions are screen pixels with the origin at the
// bottom left (y up), as touch positions are. A pointer is a finger on the glass or the mouse
// with its button held; ids stay the same while it is down. Override what you listen to.
class InputListener {
public:
    virtual ~InputListener() = default;

    virtual void keyChanged(KeyCode key, bool down) { (void)key, (void)down; }
    // Asked as a pointer goes down, of each listener in the order they were added: the first
    // that answers true takes the pointer, and only it hears that pointer's down, moves and end
    // (an ad drawn over the game's controls keeps its taps from them).
    virtual bool claimsPointer(int32_t id, glm::vec2 position) { return (void)id, (void)position, false; }
    virtual void pointerDown(int32_t id, glm::vec2 position) { (void)id, (void)position; }
    virtual void pointerMoved(int32_t id, glm::vec2 position) { (void)id, (void)position; }
    virtual void pointerUp(int32_t id) { (void)id; }
    // The platform took the pointer away (the window lost the mouse or the touch).
    virtual void pointerCanceled(int32_t id) { (void)id; }
    virtual void gamepadChanged(const GamepadState& state) { (void)state; }
    // The device's motion sensor read this, in g, in Accelerometer's axes.
    virtual void accelerationChanged(glm::vec3 acceleration) { (void)acceleration; }
    // The drawable area changed size (pixels, each at least 1).
    virtual void screenResized(glm::ivec2 size) { (void)size; }
};

} // namespace engine
