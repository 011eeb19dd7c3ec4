/*
 * At start the component compares the running platform with the one its switch value names and
 * makes the button active only on a match. The decision is made once, not per frame.
 */
#include "game/util/switchPlatformFunction.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void switchPlatformFunction::describe(engine::TypeBuilder<switchPlatformFunction>& b) {
    b.field("_platformSwitch", &switchPlatformFunction::_platformSwitch)
        .field("logoutButton", &switchPlatformFunction::logoutButton);
}

void switchPlatformFunction::start() {
    engine::SceneObject* button = engine::ComponentFaults::reach(*this, logoutButton, "logoutButton");
    if (!button) return;
    const engine::RuntimePlatform platform = engine::Engine::current().application().platform();
    // With ANDROID_ON an iPhone hides the button; with IOS_ON both Android and the editor hide it.
    switch (_platformSwitch) {
    case platformSwitch::ANDROID_ON: button->setActive(platform == engine::RuntimePlatform::Android); break;
    case platformSwitch::IOS_ON: button->setActive(platform == engine::RuntimePlatform::IPhonePlayer); break;
    }
}

} // namespace game
