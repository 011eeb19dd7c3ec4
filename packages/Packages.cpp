#include "packages/Packages.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/AdOverlay.h"
#include "packages/ads/AdSteps.h"
#include "packages/appplatform/AppPlatform.h"
#include "packages/camkit/FollowCamera.h"
#include "packages/enginesound/EngineSound.h"
#include "packages/reflection/PlanarReflection.h"
#include "packages/touchinput/HideOnScreenControls.h"
#include "packages/touchinput/InputSteps.h"
#include "packages/touchinput/OnScreenControlsOverlay.h"
#include "packages/touchinput/PlatformInput.h"
#include "packages/touchinput/TouchInputSystem.h"
#include "packages/wheels/AirDrag.h"
#include "packages/wheels/TrailerBrake.h"
#include "packages/wheels/WheelController.h"

namespace packages {

void registerPackageTypes(engine::TypeRegistry& types) {
    types.add<enginesound::EngineSound>("EngineSound");
    types.add<wheels::WheelController>("WheelController");
    types.add<wheels::TrailerBrake>("TrailerBrake");
    types.add<wheels::AirDrag>("AirDrag");
    types.add<reflection::PlanarReflection>("PlanarReflection");
    types.add<camkit::FollowCamera>("FollowCamera");
    types.add<touchinput::HideOnScreenControls>("HideOnScreenControls");
}

void addPackageSystems(engine::Engine& engine) {
    auto& touchInput = engine.add<touchinput::TouchInputSystem>();
    // Listens to the window, when there is one (added before the packages' systems).
    engine.add<touchinput::PlatformInput>(touchInput);
    // Draws the on-screen buttons, when there is a renderer.
    engine.add<touchinput::OnScreenControlsOverlay>(touchInput);
    engine.add<appplatform::AppPlatform>();
    // Draws the ads and takes the taps on them, when there is a renderer.
    engine.add<ads::AdOverlay>(engine.add<ads::AdNetwork>());
}

void addPackageSteps(engine::ScenarioRunner& runner, engine::Engine& engine) {
    touchinput::addInputSteps(runner, engine);
    ads::addAdSteps(runner, engine);
}

} // namespace packages
