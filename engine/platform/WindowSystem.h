#pragma once

#include "engine/input/GamepadState.h"
#include "engine/loop/System.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace engine {

class InputListener;

// The window as an engine system. Frame step 1 turns the platform's events into the
// engine's: keys, mouse and touch pointers, the first game controller and size changes go to
// the input listeners in the order they happened (a change of the drawable's size that came
// with no event of its own is told after the frame's events); closing the window asks the app to quit;
// losing the focus or minimising sends the app to the background (Engine::setApplicationPaused)
// and getting them back brings it back, as a phone's own background and foreground events do. Frame step 8 shows the frame and paces to the display.
// The mouse is pointer 0 while its left button is held; fingers get ids from 1. The device's
// accelerometer, where it has one, reports its readings in g (accelerationChanged).
class WindowSystem : public System {
public:
    static constexpr int32_t kMousePointer = 0;
    // Stick and trigger travel below this reads as rest, so a worn stick does not drift.
    static constexpr float kGamepadDeadZone = 0.15f;

    explicit WindowSystem(std::unique_ptr<Window> window);
    ~WindowSystem() override;

    std::string_view systemName() const override { return "window"; }
    void shutdown() override;
    void pollEvents() override;
    void endFrame() override;

    Window& window() { return *window_; }
    // Listeners hear events from the next frame on; they must outlive their registration.
    void addListener(InputListener& listener);
    void removeListener(InputListener& listener);
    // Off: frames follow each other as fast as they can be drawn (benchmarks).
    void setPaced(bool paced) { paced_ = paced; }
    bool minimised() const { return minimised_; }

    // Handles one platform event as pollEvents would (tests push their own).
    void handle(const SDL_Event& event);

private:
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleController(const SDL_Event& event);
    void handleSensor(const SDL_Event& event);
    void openAccelerometer();
    void updateBackground();
    void reportGamepad();
    // The UI lays itself out for Screen's size, the listeners for screenResized: both follow
    // the drawable's size, told once for each change.
    void followDrawableSize();
    int32_t pointerIdOf(int64_t fingerId, bool assign);
    template <class F>
    void tell(F&& f);
    // A pointer's events go to the listener that claimed it at its down, or to every listener.
    void pointerDown(int32_t id, glm::vec2 at);
    template <class F>
    void tellPointer(int32_t id, F&& f);
    void pointerEnded(int32_t id, bool canceled);

    std::unique_ptr<Window> window_;
    FramePacer pacer_;
    std::vector<InputListener*> listeners_;
    // Pointers a listener claimed as they went down, until they end.
    std::map<int32_t, InputListener*> claimed_;
    std::map<int64_t, int32_t> fingers_;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Sensor* accelerometer_ = nullptr;
    bool sensorsStarted_ = false;
    GamepadState gamepad_;
    bool mouseDown_ = false;
    bool focusLost_ = false;
    bool minimised_ = false;
    bool appInBackground_ = false;
    bool background_ = false;
    bool paced_ = true;
    // What Screen said before the window: given back when the window goes.
    glm::ivec2 screenBefore_{0};
    // The drawable's size as last told to Screen and the listeners.
    glm::ivec2 screenSize_{0};
};

} // namespace engine
