#include "game/util/PlatformTogle.h"

#include "engine/loop/Engine.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void PlatformTogle::describe(engine::TypeBuilder<PlatformTogle>& b) { b.field("onOffList", &PlatformTogle::onOffList); }

void PlatformTogle::awake() {
    for (auto& entry : onOffList) entry.targetObj->setActive(false);
    const engine::RuntimePlatform running = engine::Engine::current().application().platform();
    for (auto& entry : onOffList)
        if (entry.platform == running) entry.targetObj->setActive(true);
}

} // namespace game
