#include "packages/Packages.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "packages/enginesound/EngineSound.h"
#include "packages/touchinput/InputSteps.h"
#include "packages/touchinput/TouchInputSystem.h"
#include "packages/wheels/WheelController.h"

namespace packages {

void registerPackageTypes(engine::TypeRegistry& types) {
    types.add<enginesound::EngineSound>("EngineSound");
    types.add<wheels::WheelController>("WheelController");
}

void addPackageSystems(engine::Engine& engine) { engine.add<touchinput::TouchInputSystem>(); }

void addPackageSteps(engine::ScenarioRunner& runner, engine::Engine& engine) {
    touchinput::addInputSteps(runner, engine);
}

} // namespace packages
