#pragma once

#include "packages/touchinput/HeldInput.h"
#include "packages/touchinput/Touch.h"

#include <glm/vec2.hpp>

#include <vector>

namespace packages::touchinput {

// The driving buttons drawn over the game, and what each one holds while a finger is on it.
enum class OnScreenControl {
    Left,       // Horizontal -1
    Right,      // Horizontal +1
    Accelerate, // Vertical +1
    Reverse,    // Vertical -1: slows the vehicle down, then backs it up
    Brake,      // key 32, the brake
};

// A rectangle in screen pixels (origin bottom left); min is inclusive, max exclusive.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    bool contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
    }
};

struct OnScreenButton {
    OnScreenControl control;
    ScreenRect area;
};

// The layout of the on-screen buttons, as data: the renderer will draw these rectangles,
// and every finger down on one presses it. A finger that slides off a button lets it go and
// one that slides onto another presses that one, as thumbs on glass expect. Where buttons
// overlap, the first listed takes the finger.
class OnScreenControls {
public:
    // Steering buttons in the bottom left corner, the pedals in the bottom right with the
    // brake above reverse; buttons are squares of 22% of the screen height (smaller on a
    // screen too narrow for a row of four), with gaps of 18% of their side. Throws
    // std::invalid_argument for a screen size that is not positive and finite.
    static OnScreenControls standardLayout(glm::vec2 screenSize);

    explicit OnScreenControls(std::vector<OnScreenButton> buttons) : buttons_(std::move(buttons)) {}

    const std::vector<OnScreenButton>& buttons() const { return buttons_; }
    // The button a finger at point presses, or null.
    const OnScreenButton* buttonAt(glm::vec2 point) const;
    // What the buttons pressed by the fingers down in touches hold; several fingers on one
    // button press it once.
    HeldInput heldBy(const std::vector<Touch>& touches) const;

private:
    std::vector<OnScreenButton> buttons_;
};

} // namespace packages::touchinput
