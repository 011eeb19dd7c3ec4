/*
 * Makes the copy, names it, refreshes its paint and then points the follow camera at it. Only a
 * failed instantiate ends the work early. A copy without paint, or a camera that cannot be
 * reached, still leaves the caller with a usable pointer.
 */
#include "game/vehicle/VehicleShowing.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "game/vehicle/CarColorPalet.h"
#include "packages/camkit/FollowCamera.h"

#include <string_view>

namespace game {

engine::SceneObject* showVehicleCopy(engine::Component& owner, const engine::SceneObject& original, engine::Scene& scene,
                                     glm::vec3 position, glm::quat rotation,
                                     const engine::Ref<packages::camkit::FollowCamera>& camkit, const std::string& field) {
    engine::SceneObject* copy = engine::Engine::current().resources().instantiate(original, scene, position, rotation);
    if (!copy) return nullptr;
    // The paint is stored under the model's name, so the copy must not carry " (Clone)".
    copy->name(original.name());
    // For field "car" this is "car.CarColorPalet". It is a named local because the string_view
    // passed below only points into it.
    const std::string paintSubject = field + ".CarColorPalet";
    if (CarColorPalet* paint = copy->getComponent<CarColorPalet>())
        paint->ExternalRefreshColor();
    else
        engine::ComponentFaults::warnOnce(owner, std::string_view(paintSubject), "{} has no paint; it keeps its template's colour",
                                          original.name());
    if (packages::camkit::FollowCamera* rig = engine::ComponentFaults::reach(owner, camkit, "camkit")) rig->SetTarget(copy);
    return copy;
}

} // namespace game
