/*
 * When the component starts, it reads the running platform once, logs its name, and switches the
 * button on or off to suit. Nothing here checks again later.
 */
#include "game/util/switchLogout.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

void switchLogout::describe(engine::TypeBuilder<switchLogout>& b) { b.field("logoutButton", &switchLogout::logoutButton); }

void switchLogout::start() {
    const engine::RuntimePlatform platform = engine::Engine::current().application().platform();
    engine::Log::info("+++++++++++ {}", engine::enumName(platform));
    // The lookup can come back null, and the button then stays as it was.
    if (engine::SceneObject* button = engine::ComponentFaults::reach(*this, logoutButton, "logoutButton"))
        button->setActive(platform == engine::RuntimePlatform::Android ||
                          platform == engine::RuntimePlatform::WindowsEditor);
}

} // namespace game
