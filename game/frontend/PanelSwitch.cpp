/*
 * Exposes Show and Hide as operations that a binding can call to switch the object this component
 * sits on.
 */
#include "game/frontend/PanelSwitch.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void PanelSwitch::describe(engine::TypeBuilder<PanelSwitch>& b) {
    b.operation("Show", &PanelSwitch::Show).operation("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() { sceneObject().setActive(true); }

void PanelSwitch::Hide() { sceneObject().setActive(false); }

} // namespace game
