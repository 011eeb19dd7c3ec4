/*
 * Switches the listed objects once, in awake, by comparing each entry's platform with the running
 * one.
 */
#include "game/util/PlatformTogle.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void PlatformTogle::describe(engine::TypeBuilder<PlatformTogle>& b) { b.field("onOffList", &PlatformTogle::onOffList); }

engine::SceneObject* PlatformTogle::target(std::size_t entry) const {
    return engine::ComponentFaults::reach(*this, onOffList[entry].targetObj, {"onOffList", entry, "targetObj"});
}

void PlatformTogle::awake() {
    // Everything is hidden before anything is shown, because one object may be listed for several
    // platforms. In a single pass, an object listed for the running platform and then for another
    // would end up hidden.
    for (std::size_t i = 0; i < onOffList.size(); ++i)
        if (engine::SceneObject* object = target(i)) object->setActive(false);
    const engine::RuntimePlatform running = engine::Engine::current().application().platform();
    for (std::size_t i = 0; i < onOffList.size(); ++i)
        if (engine::SceneObject* object = target(i); object && onOffList[i].platform == running)
            object->setActive(true);
}

} // namespace game
