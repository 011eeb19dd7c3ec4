/*
 * Makes sure a vehicle is visible when the stage starts. If any child is already active, nothing
 * changes; otherwise the child at the stored index is switched on, or the first when that index
 * does not fit.
 */
#include "game/frontend/ShowroomStage.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progress/DataController.h"

namespace game {

void ShowroomStage::describe(engine::TypeBuilder<ShowroomStage>&) {}

void ShowroomStage::start() {
    const engine::SceneObject& stage = sceneObject();
    if (stage.childCount() == 0) {
        engine::ComponentFaults::warnOnce(*this, "children", "the stage has no vehicles to show");
        return;
    }
    for (std::size_t i = 0; i < stage.childCount(); ++i)
        if (stage.child(i)->activeSelf()) return;
    const int32_t stored = DataController::lastSelectedInventoryItem();
    std::size_t shown = 0;
    // With 4 vehicles a stored 3 is used, while 4 or -1 falls back to 0. The stored value itself
    // is not corrected here.
    if (stored >= 0 && static_cast<std::size_t>(stored) < stage.childCount()) shown = static_cast<std::size_t>(stored);
    else
        engine::ComponentFaults::warnOnce(*this, "children", "the stored vehicle {} is not on the stage ({} vehicles); the first is shown",
                                          stored, stage.childCount());
    stage.child(shown)->setActive(true);
}

} // namespace game
