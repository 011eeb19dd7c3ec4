#include "packages/touchinput/OnScreenControls.h"

#include "packages/touchinput/Key.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace packages::touchinput {
namespace {

constexpr float kButtonShare = 0.22f; // button side, as a share of the screen height
constexpr float kGapShare = 0.18f;    // gap to the edges and between buttons, as a share of the side
// Four buttons and five gaps make one row: on a narrow (portrait) screen the side is cut
// so the row still fits.
constexpr float kSidesAcross = 4.0f + 5.0f * kGapShare;

HeldInput heldByControl(OnScreenControl control) {
    HeldInput held;
    switch (control) {
    case OnScreenControl::Left: held.axes[indexOf(Axis::Horizontal)] = -1.0f; break;
    case OnScreenControl::Right: held.axes[indexOf(Axis::Horizontal)] = 1.0f; break;
    case OnScreenControl::Accelerate: held.axes[indexOf(Axis::Vertical)] = 1.0f; break;
    case OnScreenControl::Reverse: held.axes[indexOf(Axis::Vertical)] = -1.0f; break;
    case OnScreenControl::Brake: held.keys.insert(codeOf(Key::Space)); break;
    }
    return held;
}

} // namespace

OnScreenControls OnScreenControls::standardLayout(glm::vec2 screenSize) {
    if (!(std::isfinite(screenSize.x) && std::isfinite(screenSize.y) && screenSize.x > 0.0f && screenSize.y > 0.0f))
        throw std::invalid_argument("the on-screen controls need a screen size above zero");
    const float side = std::min(kButtonShare * screenSize.y, screenSize.x / kSidesAcross);
    const float gap = kGapShare * side;
    // The square whose bottom left corner is at (x, y).
    const auto square = [side](float x, float y) { return ScreenRect{{x, y}, {x + side, y + side}}; };
    const float rightColumn = screenSize.x - gap - side;
    const float secondRightColumn = rightColumn - gap - side;
    return OnScreenControls({
        {OnScreenControl::Left, square(gap, gap)},
        {OnScreenControl::Right, square(2.0f * gap + side, gap)},
        {OnScreenControl::Accelerate, square(rightColumn, gap)},
        {OnScreenControl::Reverse, square(secondRightColumn, gap)},
        {OnScreenControl::Brake, square(secondRightColumn, 2.0f * gap + side)},
    });
}

const OnScreenButton* OnScreenControls::buttonAt(glm::vec2 point) const {
    for (const OnScreenButton& button : buttons_)
        if (button.area.contains(point)) return &button;
    return nullptr;
}

HeldInput OnScreenControls::heldBy(const std::vector<Touch>& touches) const {
    std::set<const OnScreenButton*> pressed;
    for (const Touch& touch : touches)
        if (isDown(touch.phase))
            if (const OnScreenButton* button = buttonAt(touch.position)) pressed.insert(button);
    HeldInput held;
    for (const OnScreenButton* button : pressed) held.add(heldByControl(button->control));
    return held;
}

} // namespace packages::touchinput
