/*
 * Routes a click on its element to one of two sound controllers, chosen by the Gameplay flag, and
 * passes Type on as the kind of pool to play. The controller is looked up on each click and not
 * kept, so a replaced controller is picked up by the next click.
 */
#include "game/audio/ButtonSound.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/TypeBuilder.h"
#include "game/audio/GameplaySoundController.h"
#include "game/audio/MenuSoundController.h"

namespace game {

void ButtonSound::describe(engine::TypeBuilder<ButtonSound>& b) {
    b.field("Type", &ButtonSound::Type).field("Gameplay", &ButtonSound::Gameplay);
}

void ButtonSound::OnPointerClick(const engine::ui::PointerEventData&) {
    if (Gameplay) {
        if (GameplaySoundController* sounds = GameplaySoundController::instance()) sounds->playFromPool(Type);
        else engine::ComponentFaults::warnOnce(*this, "GameplaySoundController.instance", "no gameplay sound controller; the click is silent");
        return;
    }
    if (MenuSoundController* sounds = MenuSoundController::instance()) sounds->playFromPool(Type);
    else engine::ComponentFaults::warnOnce(*this, "MenuSoundController.instance", "no menu sound controller; the click is silent");
}

} // namespace game
