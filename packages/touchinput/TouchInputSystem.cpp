#include "packages/touchinput/TouchInputSystem.h"

#include "engine/core/Time.h"

namespace packages::touchinput {

void TouchInputSystem::pollEvents() {
    touchScreen_.beginFrame();
    held_ = keyboard_.held();
    held_.add(controls_.heldBy(touchScreen_.touches()));
    held_.add(direct_.held());
    // Real time, so the controls answer the same in slow motion and while game time stands.
    const float seconds = engine::Time::unscaledDeltaTime();
    for (std::size_t i = 0; i < kAxisCount; ++i) axes_[i].advance(held_.axes[i], seconds);
}

void TouchInputSystem::applicationPause(bool paused) {
    if (paused) releaseAll();
}

void TouchInputSystem::releaseAll() {
    keyboard_.releaseAll();
    touchScreen_.cancelAll();
    direct_.releaseAll();
    held_ = HeldInput{};
    for (VirtualAxis& a : axes_) a.reset();
}

} // namespace packages::touchinput
