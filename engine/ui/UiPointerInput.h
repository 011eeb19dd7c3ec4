#pragma once

#include "engine/input/InputListener.h"
#include "engine/loop/System.h"

#include <optional>

namespace engine::ui {

// Brings the window's pointer to the UI: a pointer that goes down on an element the UI would
// press or click (a button, a slider, a toggle) is claimed by the UI alone, so a tap on a HUD
// button never steers or turns the showcase camera beneath it; one pointer at a time, as the
// UI has one pressed element. Pointers elsewhere go on to the other listeners. Overlays drawn
// over the UI (the ads) rank above it and are asked first.
class UiPointerInput : public System, public InputListener {
public:
    std::string_view systemName() const override { return "ui pointer"; }
    void start() override;
    void shutdown() override;

    bool claimsPointer(int32_t id, glm::vec2 position) override;
    void pointerDown(int32_t id, glm::vec2 position) override;
    void pointerMoved(int32_t id, glm::vec2 position) override;
    void pointerUp(int32_t id) override;
    void pointerCanceled(int32_t id) override;

private:
    bool holds(int32_t id) const { return held_ && *held_ == id; }

    std::optional<int32_t> held_;
    glm::vec2 last_{0.0f};
    bool listening_ = false;
};

} // namespace engine::ui
