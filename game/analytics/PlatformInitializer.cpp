/*
 * Keeps a single initializer alive across scene loads and has it check the platform SDK's
 * dependencies before the default app is requested. start begins the check, and its answer arrives
 * in onDependenciesChecked, which goes on only when the status is Available.
 */
#include "game/analytics/PlatformInitializer.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/appplatform/AppPlatform.h"

namespace game {

using packages::appplatform::AppPlatform;
using packages::appplatform::DependencyStatus;

void PlatformInitializer::describe(engine::TypeBuilder<PlatformInitializer>& b) {
    b.field("showDebugs", &PlatformInitializer::showDebugs);
}

void PlatformInitializer::awake() {
    if (instance && instance.get() != this) {
        // This destroys the object that owns this component, so the return must follow with no
        // further use of its members.
        engine::Engine::current().destroyImmediate(sceneObject());
        return;
    }
    instance = this;
    engine::Engine::current().scenes().dontDestroyOnLoad(sceneObject());
}

void PlatformInitializer::start() {
    AppPlatform* platform = AppPlatform::find();
    if (!platform) {
        engine::ComponentFaults::warnOnce(*this, "AppPlatform", "finds no app platform; its dependencies are not checked");
        return;
    }
    // The callback holds a Ref and not a bare pointer, because the initializer may be gone when
    // the answer comes.
    platform->checkAndFixDependencies([self = engine::Ref<PlatformInitializer>(this)](DependencyStatus status) {
        if (PlatformInitializer* initializer = self.get()) initializer->onDependenciesChecked(status);
    });
}

void PlatformInitializer::onDependenciesChecked(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        engine::Log::error("Could not resolve all platform SDK dependencies: {}", AppPlatform::statusName(status));
        return;
    }
    // Looked up again because the pointer found in start is not kept.
    AppPlatform* platform = AppPlatform::find();
    if (!platform) return;
    platform->defaultApp();
    if (showDebugs) engine::Log::info("Platform SDK initialized");
}

} // namespace game
