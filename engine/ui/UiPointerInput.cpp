/*
 * Forwards one claimed window pointer at a time to UiInput: start subscribes, claimsPointer takes
 * the id, and events with another id are dropped until release, cancel or shutdown frees it.
 */
#include "engine/ui/UiPointerInput.h"

#include "engine/loop/Engine.h"
#include "engine/platform/WindowSystem.h"
#include "engine/ui/UiInput.h"

namespace engine::ui {

void UiPointerInput::start() {
    if (auto* window = Engine::current().get<WindowSystem>()) {
        window->addListener(*this);
        listening_ = true;
    }
}

void UiPointerInput::shutdown() {
    if (auto* window = Engine::current().get<WindowSystem>(); window && listening_) window->removeListener(*this);
    listening_ = false;
    held_.reset();
}

bool UiPointerInput::claimsPointer(int32_t id, glm::vec2 position) {
    if (held_ || !UiInput::handlesPointerAt(position)) return false;
    held_ = id;
    return true;
}

void UiPointerInput::pointerDown(int32_t id, glm::vec2 position) {
    if (!holds(id)) return;
    // Kept because pointerUp brings no position; the release is reported where the pointer was
    // last seen.
    last_ = position;
    UiInput::pointerDown(position.x, position.y);
}

void UiPointerInput::pointerMoved(int32_t id, glm::vec2 position) {
    if (!holds(id)) return;
    last_ = position;
    UiInput::pointerMove(position.x, position.y);
}

void UiPointerInput::pointerUp(int32_t id) {
    if (!holds(id)) return;
    // Freed before the UI reacts, so a handler already finds no pointer held.
    held_.reset();
    UiInput::pointerUp(last_.x, last_.y);
}

void UiPointerInput::pointerCanceled(int32_t id) {
    if (!holds(id)) return;
    held_.reset();
    UiInput::pointerCancel();
}

} // namespace engine::ui
