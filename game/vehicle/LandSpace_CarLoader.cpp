/*
 * A vehicle name becomes a resource path, the loaded template is copied to the display point by
 * showVehicleCopy, and the copy is remembered in a static reference shared by all loaders. The
 * same steps serve the first vehicle and later calls by name.
 */
#include "game/vehicle/LandSpace_CarLoader.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/SceneLoader.h"
#include "game/vehicle/VehicleShowing.h"
#include "packages/camkit/FollowCamera.h"

namespace game {

void LandSpace_CarLoader::describe(engine::TypeBuilder<LandSpace_CarLoader>& b) {
    b.field("CreatePoint", &LandSpace_CarLoader::CreatePoint)
        .field("camkit", &LandSpace_CarLoader::camkit)
        .operation("LoadAscCar", &LandSpace_CarLoader::LoadAscCar);
}

// SceneLoader::active_car must hold the wanted name before this component starts, as it is read
// only here.
void LandSpace_CarLoader::start() { LoadAscCar(SceneLoader::active_car); }

void LandSpace_CarLoader::LoadAscCar(const std::string& carName) {
    engine::Engine& engine = engine::Engine::current();
    // The resources log why a template is missing or broken.
    const engine::SceneObject* original = engine.resources().load(kResourceFolder + carName);
    engine::SceneObject* point = engine::ComponentFaults::reach(*this, CreatePoint, "CreatePoint");
    // Both are checked before anything is created, so a failure leaves the scene and ACTIVE_CAR
    // unchanged.
    if (!original || !point) {
        engine::Log::error("LandSpace_CarLoader on {}: no vehicle '{}' shown", sceneObject().path(), carName);
        return;
    }
    engine::SceneObject* copy = showVehicleCopy(*this, *original, sceneObject().scene(), point->transform().position(),
                                                point->transform().rotation(), camkit, "ACTIVE_CAR");
    // Without a copy, ACTIVE_CAR goes on naming the previous vehicle.
    if (!copy) return;
    ACTIVE_CAR = copy;
}

} // namespace game
