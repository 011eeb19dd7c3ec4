#include "game/gameplay/Timer.h"

#include "engine/core/Time.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelEntry.h"

#include <cmath>
#include <string>

namespace game {
namespace {

// At least two digits with leading zeros, the sign in front: -1 reads "-01". Formatting the
// whole double keeps a huge or broken time printable.
std::string twoDigits(double whole) {
    const std::string digits = fmt::format("{:02.0f}", std::fabs(whole));
    return whole < 0.0 ? "-" + digits : digits;
}

} // namespace

void Timer::describe(engine::TypeBuilder<Timer>& b) {
    b.runtime("timeRemaining", &Timer::timeRemaining)
        .runtime("timerIsRunning", &Timer::timerIsRunning)
        .field("timeText", &Timer::timeText)
        .field("TimeToCompleteLevel", &Timer::TimeToCompleteLevel)
        .operation("DisplayTime", &Timer::DisplayTime);
}

void Timer::awake() { Instance = this; }

void Timer::start() {
    // Without a limit for the level the countdown never starts: a setup gap must not lose
    // the level.
    if (const float* limit = levelEntry(*this, TimeToCompleteLevel, "TimeToCompleteLevel", "TimeToCompleteLevel")) {
        timeRemaining = *limit;
        timerIsRunning = true;
    }
}

void Timer::update() {
    if (timerIsRunning && GameController::gameStatus() == GameStatus::InGame) {
        // The frame that reaches zero only subtracts; the next InGame frame ends the level.
        if (timeRemaining > 0.0f) {
            timeRemaining -= engine::Time::deltaTime();
        } else {
            if (GameController* session = GameController::Instance.get())
                session->DisplayGameOver();
            else
                engine::ComponentFaults::warnOnce(*this, "GameController.Instance", "no session controller to end the level");
            timeRemaining = 0.0f;
            timerIsRunning = false;
        }
    }
    DisplayTime(timeRemaining);
}

void Timer::DisplayTime(float timeToDisplay) {
    engine::ui::Text* display = engine::ComponentFaults::reach(*this, timeText, "timeText");
    if (!display) return;
    const double t = timeToDisplay;
    display->text = twoDigits(std::floor(t / 60.0)) + ":" + twoDigits(std::floor(std::fmod(t, 60.0)));
}

} // namespace game
