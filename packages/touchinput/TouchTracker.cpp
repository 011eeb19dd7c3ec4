/*
 * Turns finger reports that arrive at any time into one touch list per frame. The report methods
 * only update the Finger records; beginFrame makes the list from them through touchOf, which also
 * moves each record on to its next state. A finger that has shown its last phase is marked gone,
 * and forgetGone removes it later.
 */
#include "packages/touchinput/TouchTracker.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace packages::touchinput {

bool TouchTracker::acceptable(glm::vec2 position) {
    if (std::isfinite(position.x) && std::isfinite(position.y)) return true;
    engine::Log::warning("touch input: refused a touch at ({}, {})", position.x, position.y);
    return false;
}

TouchTracker::Finger* TouchTracker::find(int32_t fingerId) {
    for (Finger& f : fingers_)
        if (f.id == fingerId && !f.gone) return &f;
    return nullptr;
}

void TouchTracker::fingerDown(int32_t fingerId, glm::vec2 position) {
    if (!acceptable(position)) return;
    if (Finger* finger = find(fingerId)) {
        // Down again before any frame saw it lift: the touch simply goes on.
        finger->position = position;
        finger->lift = Lift::None;
        return;
    }
    // listedAt starts at the touch-down point.
    fingers_.push_back(Finger{fingerId, position, position, false, Lift::None, false});
}

void TouchTracker::fingerMoved(int32_t fingerId, glm::vec2 position) {
    if (!acceptable(position)) return;
    if (Finger* finger = find(fingerId); finger && finger->lift == Lift::None) finger->position = position;
}

void TouchTracker::fingerUp(int32_t fingerId) {
    // A lift never replaces a cancel, whereas cancel() does replace a lift not yet listed.
    if (Finger* finger = find(fingerId); finger && finger->lift == Lift::None) finger->lift = Lift::Up;
}

void TouchTracker::fingerCanceled(int32_t fingerId) {
    if (Finger* finger = find(fingerId)) cancel(*finger);
}

void TouchTracker::cancelAll() {
    for (Finger& f : fingers_) cancel(f);
}

void TouchTracker::cancel(Finger& finger) {
    finger.lift = Lift::Canceled;
    // A touch no frame has listed never reached the game: it leaves without a trace.
    if (!finger.listed) finger.gone = true;
}

Touch TouchTracker::touchOf(Finger& finger) {
    Touch touch{finger.id, finger.position, finger.position - finger.listedAt, TouchPhase::Stationary};
    if (!finger.listed) {
        // A finger lifted before any frame listed it still begins first.
        touch.phase = TouchPhase::Began;
        // The finger may have moved since it went down, so the computed delta need not be zero.
        touch.deltaPosition = glm::vec2(0.0f);
    } else if (finger.lift == Lift::Up) {
        touch.phase = TouchPhase::Ended;
    } else if (finger.lift == Lift::Canceled) {
        touch.phase = TouchPhase::Canceled;
    } else if (touch.deltaPosition != glm::vec2(0.0f)) {
        touch.phase = TouchPhase::Moved;
    }
    // For a quick tap the phase here is Began, so the finger stays; the next frame finds it listed
    // with Lift::Up, reports Ended and marks it gone.
    finger.gone = !isDown(touch.phase);
    finger.listed = true;
    finger.listedAt = finger.position;
    return touch;
}

void TouchTracker::beginFrame() {
    // Must come before listing: touchOf would show a finger cancelled before its first frame as
    // Began and clear its gone mark.
    forgetGone();
    touches_.clear();
    for (Finger& f : fingers_) touches_.push_back(touchOf(f));
}

void TouchTracker::forgetGone() {
    std::erase_if(fingers_, [](const Finger& f) { return f.gone; });
}

} // namespace packages::touchinput
