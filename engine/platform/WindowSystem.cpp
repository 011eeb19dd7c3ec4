/*
 * Drains SDL's event queue and turns its events into calls on the registered input listeners, or
 * on the engine when the app is to quit, pause or resume. handle() sorts events by type into one
 * handler per kind of device, and these keep the state that lets later events make sense: the held
 * button, the finger ids, the last gamepad reading. Pointer events go through a claim made at the
 * pointer's down, which lasts until its end. Positions reach listeners in drawable pixels with the
 * origin at the bottom left.
 */
#include "engine/platform/WindowSystem.h"

#include "engine/core/Log.h"
#include "engine/input/InputListener.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Arrow and function keys have SDL codes far above 127, so they need a mapping of their own; a key
// that fits no case gives None, which handleKey drops.
KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    // A phone's back key.
    case SDLK_AC_BACK: return KeyCode::Escape;
    default: break;
    }
    // Relies on F1 to F12 being consecutive in both numberings: SDLK_F3 is SDLK_F1 + 2 and so
    // becomes the code of F1 plus 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(codeOf(KeyCode::F1) + (key - SDLK_F1));
    // SDL's codes for the printable keys are their (lower-case) characters, as ours are.
    if (key > 0 && key < 128) return static_cast<KeyCode>(key);
    return KeyCode::None;
}

// Maps a raw axis to [-1, 1] with the dead zone cut out. A raw -16384 is about -0.5, and (0.5 -
// 0.15) / 0.85 gives about -0.41 once the sign is put back.
float stickValue(Sint16 raw) {
    // The negative end reaches -32768, which divided by 32767 falls just below -1, hence the
    // clamp.
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(value) < WindowSystem::kGamepadDeadZone) return 0.0f;
    // What is left after the dead zone is spread over the whole range again.
    return std::copysign((std::fabs(value) - WindowSystem::kGamepadDeadZone) / (1.0f - WindowSystem::kGamepadDeadZone),
                         value);
}

// SDL reads m/s² with the pull of the ground as +1 g away from the earth (an upright phone: +y);
// the engine reads g the other way round (an upright phone: -y).
glm::vec3 accelerationInG(const float* values) {
    return -glm::vec3(values[0], values[1], values[2]) / SDL_STANDARD_GRAVITY;
}

} // namespace

// The pacer reads window_, so window_ must stay declared before pacer_ in the class. Screen's old
// size is taken here, before followDrawableSize() overwrites it.
WindowSystem::WindowSystem(std::unique_ptr<Window> window)
    : window_(std::move(window)), pacer_(window_->refreshRate()), screenBefore_(Screen::width(), Screen::height()) {
    // screenSize_ starts at 0 by 0 and a drawable side is at least 1, so this first call gets past
    // the comparison and sets Screen.
    followDrawableSize();
    openAccelerometer();
}

// The accelerometer has to be closed, in shutdown(), before the sensor subsystem it belongs to is
// quit.
WindowSystem::~WindowSystem() {
    shutdown();
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    Screen::setSize(screenBefore_.x, screenBefore_.y);
}

void WindowSystem::openAccelerometer() {
    sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (!sensorsStarted_) return;
    // Stops at the first accelerometer that opens; one that fails to open leaves the pointer null
    // and the search goes on. Finding none is no error.
    for (int device = 0; device < SDL_NumSensors() && !accelerometer_; ++device)
        if (SDL_SensorGetDeviceType(device) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(device);
    if (accelerometer_) Log::info("accelerometer: {}", SDL_SensorGetName(accelerometer_));
}

// Screen is set before the listeners are told, so a listener that reads Screen in screenResized
// finds the new size there.
void WindowSystem::followDrawableSize() {
    const glm::ivec2 size = window_->drawableSize();
    if (size == screenSize_) return;
    screenSize_ = size;
    Screen::setSize(size.x, size.y);
    tell([size](InputListener& l) { l.screenResized(size); });
}

// May run more than once, as the destructor calls it again: closed handles are set to null. The
// window itself stays until the destructor has finished.
void WindowSystem::shutdown() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    accelerometer_ = nullptr;
    listeners_.clear();
    claimed_.clear();
}

void WindowSystem::addListener(InputListener& listener) { listeners_.push_back(&listener); }

void WindowSystem::removeListener(InputListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
    // Its claims go too, otherwise tellPointer would call a listener that may no longer exist. The
    // rest of such a pointer's events go to all remaining listeners.
    std::erase_if(claimed_, [&listener](const auto& claim) { return claim.second == &listener; });
}

template <class F>
void WindowSystem::tell(F&& f) {
    for (InputListener* listener : listeners_) f(*listener);
}

// Listeners are asked in the order they were added and the first to claim wins; those after it are
// not asked. The claim is stored before the down is told, so the down itself already goes to the
// claimant alone.
void WindowSystem::pointerDown(int32_t id, glm::vec2 at) {
    const auto claimant = std::find_if(listeners_.begin(), listeners_.end(),
                                       [id, at](InputListener* l) { return l->claimsPointer(id, at); });
    if (claimant != listeners_.end()) claimed_[id] = *claimant;
    tellPointer(id, [id, at](InputListener& l) { l.pointerDown(id, at); });
}

template <class F>
void WindowSystem::tellPointer(int32_t id, F&& f) {
    if (const auto claim = claimed_.find(id); claim != claimed_.end())
        f(*claim->second);
    else
        tell(std::forward<F>(f));
}

void WindowSystem::pointerEnded(int32_t id, bool canceled) {
    if (canceled)
        tellPointer(id, [id](InputListener& l) { l.pointerCanceled(id); });
    else
        tellPointer(id, [id](InputListener& l) { l.pointerUp(id); });
    // Only after the end has been told, so that the claimant hears it; the id can then be used
    // again without inheriting the claim.
    claimed_.erase(id);
}

void WindowSystem::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // Not every platform sends a size event for each change of the drawable (a window moved to
    // a screen of another pixel density may keep its size in points), so each frame looks too.
    followDrawableSize();
}

void WindowSystem::endFrame() {
    window_->swap();
    // A minimised window is not shown, so its swaps wait for nothing.
    if (paced_) pacer_.endFrame(window_->vsync() && !minimised_);
}

void WindowSystem::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: Engine::current().application().quit(); break;
    case SDL_WINDOWEVENT: handleWindowEvent(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handleKey(event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: handleMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(event); break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: handleController(event); break;
    case SDL_SENSORUPDATE: handleSensor(event); break;
    // A phone sends the whole app to the background and back.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        appInBackground_ = event.type == SDL_APP_WILLENTERBACKGROUND;
        updateBackground();
        break;
    default: break;
    }
}

// Focus and minimising are tracked apart because one can return without the other: a window
// restored without the focus stays in the background.
void WindowSystem::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: followDrawableSize(); break;
    default: break;
    }
    updateBackground();
}

void WindowSystem::updateBackground() {
    const bool background = focusLost_ || minimised_ || appInBackground_;
    // Several causes may overlap, such as a minimised window that also loses the focus; the engine
    // hears only when the combined answer changes.
    if (background == background_) return;
    background_ = background;
    // The button's release may never reach a window in the background, so the held pointer is
    // cancelled now. With mouseDown_ cleared, a release that does arrive later is ignored.
    if (background && mouseDown_) {
        mouseDown_ = false;
        pointerEnded(kMousePointer, true);
    }
    Engine::current().setApplicationPaused(background);
}

void WindowSystem::handleKey(const SDL_Event& event) {
    // The system's auto-repeat sends further downs for a held key; listeners get one down for each
    // press.
    if (event.key.repeat) return;
    const KeyCode key = keyCodeOf(event.key.keysym.sym);
    if (key == KeyCode::None) return;
    const bool down = event.type == SDL_KEYDOWN;
    tell([key, down](InputListener& l) { l.keyChanged(key, down); });
}

void WindowSystem::handleMouse(const SDL_Event& event) {
    // Touches also arrive as mouse events; they are handled as fingers.
    if (event.button.which == SDL_TOUCH_MOUSEID) return;
    int windowWidth = 1;
    int windowHeight = 1;
    // SDL gives mouse positions in window units, which differ from pixels on a high-density
    // screen. With a 1280x720 window and a 2560x1440 drawable the scale is 2, and a click at (100,
    // 20) becomes (200, 1400), since y is also turned to grow upwards.
    SDL_GetWindowSize(window_->handle(), &windowWidth, &windowHeight);
    const glm::vec2 scale = glm::vec2(window_->drawableSize()) / glm::vec2(std::max(1, windowWidth), std::max(1, windowHeight));
    const auto pixels = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * scale.x, static_cast<float>(windowHeight - y) * scale.y);
    };
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        const glm::vec2 at = pixels(event.button.x, event.button.y);
        pointerDown(kMousePointer, at);
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        pointerEnded(kMousePointer, false);
    } else if (event.type == SDL_MOUSEMOTION && mouseDown_) {
        const glm::vec2 at = pixels(event.motion.x, event.motion.y);
        tellPointer(kMousePointer, [at](InputListener& l) { l.pointerMoved(kMousePointer, at); });
    }
}

// Gives the id of a finger already down; for an unknown one, a new id if assign is set, else -1.
// With ids 1 and 2 held, lifting the first finger gives the next one id 1 again.
int32_t WindowSystem::pointerIdOf(int64_t fingerId, bool assign) {
    if (const auto found = fingers_.find(fingerId); found != fingers_.end()) return found->second;
    if (!assign) return -1;
    // The lowest id no finger holds, so ids stay small as fingers come and go.
    int32_t id = kMousePointer + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& finger) { return finger.second == id; })) ++id;
    fingers_[fingerId] = id;
    return id;
}

void WindowSystem::handleFinger(const SDL_Event& event) {
    const glm::vec2 size(window_->drawableSize());
    // SDL gives touches as fractions of the window from the top left: (0.25, 0.25) on a 1000x2000
    // drawable becomes (250, 1500).
    const glm::vec2 at(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
    const int32_t id = pointerIdOf(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
    // A move or lift of a finger whose down was not seen here has no id, so it is dropped.
    if (id < 0) return;
    if (event.type == SDL_FINGERDOWN) {
        pointerDown(id, at);
    } else if (event.type == SDL_FINGERMOTION) {
        tellPointer(id, [id, at](InputListener& l) { l.pointerMoved(id, at); });
    } else {
        fingers_.erase(event.tfinger.fingerId);
        pointerEnded(id, false);
    }
}

void WindowSystem::handleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // In an added event "which" is a device index, as SDL_GameControllerOpen wants; in a
        // removed event it is an instance id, hence the comparison with ours below. A second
        // controller is not opened while one is held.
        if (!controller_) controller_ = SDL_GameControllerOpen(event.cdevice.which);
        if (controller_) Log::info("game controller: {}", SDL_GameControllerName(controller_));
        return;
    }
    if (!controller_) return;
    const SDL_JoystickID ours = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (event.cdevice.which != ours) return;
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // Back to rest, so that a stick or button held when the controller went does not stay held
        // for the listeners.
        gamepad_ = GamepadState{};
        tell([this](InputListener& l) { l.gamepadChanged(gamepad_); });
        return;
    }
    reportGamepad();
}

// Reads the whole controller afresh instead of the one axis or button the event names, so the
// state is complete whichever event led here.
void WindowSystem::reportGamepad() {
    GamepadState state;
    const auto axis = [this](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
    state.leftStickX = stickValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
    // SDL's y grows downwards; ours grows up.
    state.leftStickY = -stickValue(axis(SDL_CONTROLLER_AXIS_LEFTY));
    state.leftTrigger = std::max(0.0f, stickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    state.rightTrigger = std::max(0.0f, stickValue(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    state.southButton = SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A) != 0;
    // Jitter inside the dead zone gives the same state as before and is not told.
    if (state == gamepad_) return;
    gamepad_ = state;
    tell([this](InputListener& l) { l.gamepadChanged(gamepad_); });
}

// Only the accelerometer is opened, so every sensor reading is one of its.
void WindowSystem::handleSensor(const SDL_Event& event) {
    const glm::vec3 acceleration = accelerationInG(event.sensor.data);
    tell([acceleration](InputListener& l) { l.accelerationChanged(acceleration); });
}

} // namespace engine
