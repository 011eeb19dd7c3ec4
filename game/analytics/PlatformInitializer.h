#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace packages::appplatform {
enum class DependencyStatus;
}

namespace game {

// Starts the app-platform SDK once per run: the first copy survives scene loads and asks the SDK
// to check its dependencies; a later copy removes itself. An unavailable status is only logged.
class PlatformInitializer : public engine::Component {
public:
    static inline engine::Ref<PlatformInitializer> instance;
    bool showDebugs = false;

    static void describe(engine::TypeBuilder<PlatformInitializer>& b);

    void awake() override;
    void start() override;

private:
    void onDependenciesChecked(packages::appplatform::DependencyStatus status);
};

} // namespace game
