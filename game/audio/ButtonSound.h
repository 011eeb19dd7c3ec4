#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/IPointerClickHandler.h"
#include "game/audio/AudioLibrary.h"

namespace game {

// Put on a clickable element: each click plays a sound kind through the sound controller of
// its scene (the gameplay one or the menu one).
class ButtonSound : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    AudioLibrary Type = AudioLibrary::ButtonClick;
    bool Gameplay = false;

    static void describe(engine::TypeBuilder<ButtonSound>& b);

    void OnPointerClick(const engine::ui::PointerEventData& eventData) override;
};

} // namespace game
