#include "game/vehicle/LandSpace_CarLoader.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/SceneLoader.h"
#include "game/vehicle/CarColorPalet.h"
#include "packages/camkit/FollowCamera.h"

namespace game {

void LandSpace_CarLoader::describe(engine::TypeBuilder<LandSpace_CarLoader>& b) {
    b.field("CreatePoint", &LandSpace_CarLoader::CreatePoint)
        .field("camkit", &LandSpace_CarLoader::camkit)
        .operation("LoadAscCar", &LandSpace_CarLoader::LoadAscCar);
}

void LandSpace_CarLoader::start() { LoadAscCar(SceneLoader::active_car); }

void LandSpace_CarLoader::LoadAscCar(const std::string& carName) {
    engine::Engine& engine = engine::Engine::current();
    // The resources log why a template is missing or broken.
    const engine::SceneObject* original = engine.resources().load(kResourceFolder + carName);
    engine::SceneObject* point = engine::ComponentFaults::reach(*this, CreatePoint, "CreatePoint");
    if (!original || !point) {
        engine::Log::error("LandSpace_CarLoader on {}: no vehicle '{}' shown", sceneObject().path(), carName);
        return;
    }
    engine::SceneObject* copy = engine.resources().instantiate(*original, sceneObject().scene(),
                                                              point->transform().position(), point->transform().rotation());
    if (!copy) return;
    // The paint is stored under the model's name, so the copy must not keep the engine's.
    copy->name(original->name());
    if (CarColorPalet* paint = copy->getComponent<CarColorPalet>())
        paint->ExternalRefreshColor();
    else
        engine::ComponentFaults::warnOnce(*this, "ACTIVE_CAR.CarColorPalet", "{} has no paint; it keeps its template's colour",
                                          carName);
    if (packages::camkit::FollowCamera* rig = engine::ComponentFaults::reach(*this, camkit, "camkit")) rig->SetTarget(copy);
    ACTIVE_CAR = copy;
}

} // namespace game
