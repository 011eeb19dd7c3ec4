/*
 * Answers input queries from static functions by looking up the running engine's input system on
 * every call. No pointer is kept between calls, so an engine that stops or is replaced leaves
 * nothing stale here.
 */
#include "packages/touchinput/TouchInput.h"

#include "engine/loop/Engine.h"
#include "packages/touchinput/Axis.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <fmt/format.h>

#include <stdexcept>

namespace packages::touchinput {

TouchInputSystem* TouchInput::system() {
    return engine::Engine::running() ? engine::Engine::current().get<TouchInputSystem>() : nullptr;
}

float TouchInput::GetAxis(std::string_view axisName) {
    const auto axis = engine::enumFromName<Axis>(axisName);
    // The name is checked before the system is looked up, so a misspelt axis throws even when no
    // input system exists.
    if (!axis) throw std::invalid_argument(fmt::format("no input axis named '{}' (Horizontal, Vertical)", axisName));
    const TouchInputSystem* input = system();
    return input ? input->axis(*axis) : 0.0f;
}

bool TouchInput::GetKey(int32_t keyCode) {
    const TouchInputSystem* input = system();
    return input && input->keyHeld(keyCode);
}

const std::vector<Touch>& TouchInput::touches() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Touch> none;
    const TouchInputSystem* input = system();
    return input ? input->touches() : none;
}

int32_t TouchInput::touchCount() { return static_cast<int32_t>(touches().size()); }

Touch TouchInput::GetTouch(int32_t index) {
    const auto& list = touches();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw std::out_of_range(fmt::format("no touch at index {} ({} touches)", index, list.size()));
    // Returns a copy, which stays valid when the next frame rebuilds the list.
    return list[static_cast<std::size_t>(index)];
}

} // namespace packages::touchinput
