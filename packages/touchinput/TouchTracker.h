#pragma once

#include "packages/touchinput/Touch.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace packages::touchinput {

// The touch screen as an input source. A platform back end (or a scenario step) reports
// what fingers do as it happens; once per frame the tracker turns that into the frame's
// touch list, one entry per finger in the order the fingers went down:
//   - a finger that went down since the last frame is Began (delta 0);
//   - one that moved is Moved, one that did not is Stationary;
//   - one that lifted is Ended, one the platform took away is Canceled, with the movement
//     since the last frame as its delta; it is gone from the next frame's list.
// A finger that goes down and up between two frames still shows as Began in one frame and
// Ended in the next, so no tap is lost. Positions are screen pixels, origin bottom left.
// Reports with a position that is not finite are refused with a log line.
class TouchTracker {
public:
    // A finger touched the screen (a finger already down just moves).
    void fingerDown(int32_t fingerId, glm::vec2 position);
    void fingerMoved(int32_t fingerId, glm::vec2 position);
    void fingerUp(int32_t fingerId);
    void fingerCanceled(int32_t fingerId);
    // Every finger is cancelled (the app lost the screen). A finger no frame has listed yet is
    // dropped without ever showing.
    void cancelAll();

    // Frame step 1: builds this frame's touch list.
    void beginFrame();
    // End of the frame: fingers reported Ended or Canceled are forgotten, so their ids can
    // start new touches.
    void endFrame() { forgetGone(); }

    // This frame's touch list (between frames: the last frame's).
    const std::vector<Touch>& touches() const { return touches_; }

private:
    enum class Lift { None, Up, Canceled };
    struct Finger {
        int32_t id = 0;
        glm::vec2 position{0.0f};
        // Where the finger was in the last touch list, for the next delta.
        glm::vec2 listedAt{0.0f};
        bool listed = false;
        Lift lift = Lift::None;
        bool gone = false;
    };

    Finger* find(int32_t fingerId);
    static void cancel(Finger& finger);
    void forgetGone();
    // The finger's entry for this frame's list.
    static Touch touchOf(Finger& finger);
    static bool acceptable(glm::vec2 position);

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
};

} // namespace packages::touchinput
