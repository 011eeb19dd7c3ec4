/*
 * Raises a static event, shared by all these buttons, on a click, and does nothing while it has no
 * listeners.
 */
#include "game/cameras/CamSelectButton.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

void CamSelectButton::describe(engine::TypeBuilder<CamSelectButton>& b) {
    b.operation("OnClick", &CamSelectButton::OnClick);
}

void CamSelectButton::OnClick() {
    if (_ChangeCam.hasListeners()) _ChangeCam.raise();
}

} // namespace game
