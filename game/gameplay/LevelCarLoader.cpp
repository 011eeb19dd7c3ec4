/*
 * Picks a vehicle template and a pose and puts a copy into the scene as ActiveCar. Both routes end
 * in spawn: start takes the pose from the spawn point of the mode and level, RespawnActiveCar from
 * the vehicle it replaces. Mode, level and inventory item are read from shared progress state at
 * the time of the call, so they must be set before start runs.
 */
#include "game/gameplay/LevelCarLoader.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/cameras/BonnetCam.h"
#include "game/gameplay/LevelEntry.h"
#include "game/gameplay/SceneLoader.h"
#include "game/progress/ApplicationController.h"
#include "game/vehicle/VehicleShowing.h"
#include "packages/camkit/FollowCamera.h"

#include <cstddef>

namespace game {

void LevelCarLoader::describe(engine::TypeBuilder<LevelCarLoader>& b) {
    b.field("CreatePoint", &LevelCarLoader::CreatePoint)
        .runtime("camkit", &LevelCarLoader::camkit)
        .runtime("currentCarLevelBonus", &LevelCarLoader::currentCarLevelBonus)
        .runtime("ActiveCar", &LevelCarLoader::ActiveCar)
        .field("Vehicls", &LevelCarLoader::Vehicls)
        .operation("RespawnActiveCar", &LevelCarLoader::RespawnActiveCar);
}

void LevelCarLoader::awake() { Instance = this; }

void LevelCarLoader::start() {
    engine::SceneObject* rig = engine::Engine::current().findObject("CamKit");
    // The camera is looked up before the first spawn, which passes it on with the copy. Without a
    // rig it is null, and the vehicle is spawned all the same.
    camkit = rig ? rig->getComponent<packages::camkit::FollowCamera>() : nullptr;
    LoadAscCar(SceneLoader::active_car);
}

engine::SceneObject* LevelCarLoader::spawnPoint() {
    const int32_t mode = ApplicationController::SelectedGameMode();
    // With 3 modes, 0 to 2 pass and 3 is refused. The sign is tested first, so the cast sees no
    // negative number.
    if (mode < 0 || static_cast<std::size_t>(mode) >= CreatePoint.size()) {
        engine::ComponentFaults::warnOnce(*this, "CreatePoint", "game mode {} has no spawn points ({} modes); no vehicle spawned",
                                          mode, CreatePoint.size());
        return nullptr;
    }
    // Names the exact slot, mode index included, so a warning points at the entry to fill in.
    const engine::ComponentFaults::Subject subject{"CreatePoint", static_cast<std::size_t>(mode), "SpawnPoints"};
    std::vector<engine::Ref<engine::SceneObject>>& points = CreatePoint[static_cast<std::size_t>(mode)].SpawnPoints;
    engine::Ref<engine::SceneObject>* point = levelEntry(*this, points, subject, "SpawnPoints");
    return point ? engine::ComponentFaults::reach(*this, *point, subject) : nullptr;
}

engine::SceneObject* LevelCarLoader::chosenTemplate() {
    int32_t item = ApplicationController::SelectedInventoryItem();
    // A stored vehicle past the list (a build with fewer vehicles) drives vehicle 0, which
    // every player owns, rather than no vehicle at all.
    if (item < 0 || static_cast<std::size_t>(item) >= Vehicls.size()) {
        engine::ComponentFaults::warnOnce(*this, "Vehicls", "vehicle {} has no template ({} templates); vehicle 0 is used",
                                          item, Vehicls.size());
        item = 0;
        // In an empty list index 0 is no entry either, so the callers get null and spawn nothing.
        if (Vehicls.empty()) return nullptr;
    }
    return engine::ComponentFaults::reach(*this, Vehicls[static_cast<std::size_t>(item)], {"Vehicls", static_cast<std::size_t>(item)});
}

void LevelCarLoader::LoadAscCar(const std::string& /*carName*/) {
    engine::SceneObject* point = spawnPoint();
    engine::SceneObject* original = chosenTemplate();
    if (!point || !original) return;
    spawn(*original, point->transform().position(), point->transform().rotation());
}

void LevelCarLoader::RespawnActiveCar() {
    engine::SceneObject* car = ActiveCar.get();
    if (!car) {
        engine::Log::warning("No active car to respawn.");
        return;
    }
    // The selection is read again here, so a choice changed since the last spawn takes effect on
    // respawn. Looking it up before the destroy keeps the current vehicle when there is no
    // template.
    engine::SceneObject* original = chosenTemplate();
    if (!original) return;
    const glm::vec3 position = car->transform().position();
    const glm::quat rotation = car->transform().rotation();
    // carryCameras below still searches the old vehicle, so this order relies on the object
    // staying usable until the method ends.
    engine::Engine::current().destroy(*car);
    spawn(*original, position + glm::vec3(0.0f, kRespawnLift, 0.0f), rotation);
    carryCameras(*car, ActiveCar.get());
}

// The loop ends when no BonnetCam is found under the old vehicle, so moveTo must take the camera
// out of it each time, also when the successor is null.
void LevelCarLoader::carryCameras(engine::SceneObject& replaced, engine::SceneObject* successor) {
    while (BonnetCam* cam = replaced.getComponentInChildren<BonnetCam>(true)) cam->moveTo(successor);
}

void LevelCarLoader::spawn(const engine::SceneObject& original, glm::vec3 position, glm::quat rotation) {
    ActiveCar = showVehicleCopy(*this, original, sceneObject().scene(), position, rotation, camkit, "ActiveCar");
    // The pose is taken relative to the loader's object.
    if (engine::SceneObject* copy = ActiveCar.get()) copy->setParent(&sceneObject(), false);
}

} // namespace game
