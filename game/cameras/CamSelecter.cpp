/*
 * Keeps one object of a list active by switching all of them off and then the selected one on.
 * start shows the configured index; NextCam moves the index, shows it through the same method and
 * writes it to the store.
 */
#include "game/cameras/CamSelecter.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"

namespace game {

using engine::ComponentFaults;

void CamSelecter::describe(engine::TypeBuilder<CamSelecter>& b) {
    b.field("camList", &CamSelecter::camList).field("camIndex", &CamSelecter::camIndex);
    b.operation("NextCam", &CamSelecter::NextCam);
}

void CamSelecter::start() { showSelected(); }

void CamSelecter::NextCam() {
    if (camList.empty()) {
        ComponentFaults::warnOnce(*this, "camList", "there is no camera to switch to");
        return;
    }
    const int32_t last = static_cast<int32_t>(camList.size()) - 1;
    // Wraps at the end and also brings an index outside the list back to 0. With three cameras
    // last is 2, so 0 goes to 1, 1 to 2, and 2, 7 or -1 to 0.
    camIndex = camIndex >= last || camIndex < 0 ? 0 : camIndex + 1;
    showSelected();
    engine::Engine::current().store().setInt(kStoreKey, camIndex);
}

void CamSelecter::showSelected() {
    // All go off before one goes on, so an object listed twice still ends up active when it is
    // selected.
    for (std::size_t i = 0; i < camList.size(); ++i)
        if (engine::SceneObject* cam = ComponentFaults::reach(*this, camList[i], {"camList", i})) cam->setActive(false);
    // Has to come before the index check: falling back to 0 would otherwise lead to camList[0] in
    // an empty list.
    if (camList.empty()) {
        ComponentFaults::warnOnce(*this, "camList", "there is no camera to show");
        return;
    }
    if (camIndex < 0 || camIndex >= static_cast<int32_t>(camList.size())) {
        ComponentFaults::warnOnce(*this, "camIndex", "camIndex {} is outside the {} cameras; the first is shown",
                                  camIndex, camList.size());
        camIndex = 0;
    }
    const auto selected = static_cast<std::size_t>(camIndex);
    if (engine::SceneObject* cam = ComponentFaults::reach(*this, camList[selected], {"camList", selected}))
        cam->setActive(true);
}

} // namespace game
