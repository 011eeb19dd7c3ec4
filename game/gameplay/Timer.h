#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

// The time-trial countdown, on the countdown display that only time-trial modes switch on.
// It counts down while the session is InGame and ends the level as lost at zero.
class Timer : public engine::Component {
public:
    static inline engine::Ref<Timer> Instance;
    float timeRemaining = 10.0f; // seconds; replaced on the first frame
    bool timerIsRunning = false;
    engine::Ref<engine::ui::Text> timeText;
    // Seconds for level k (counted from 1) at element k - 1, whatever the mode.
    std::vector<float> TimeToCompleteLevel;

    static void describe(engine::TypeBuilder<Timer>& b);

    void awake() override;
    void start() override;
    void update() override;

    // Shows t as minutes and seconds, "mm:ss", each rounded down; more digits when needed.
    void DisplayTime(float timeToDisplay);
};

} // namespace game
