#pragma once

#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Component;
class Scene;
class SceneObject;
}
namespace packages::camkit {
class FollowCamera;
}

namespace game {

// A copy of a vehicle template as the player gets it, shared by the loaders that put one in
// a scene: made at the pose, named as the model (its paint is stored under that name), in its
// stored paint, with the follow camera on it. owner names the loader in what it logs once
// (field says under which name the copy is kept). Null when the copy cannot be made.
engine::SceneObject* showVehicleCopy(engine::Component& owner, const engine::SceneObject& original, engine::Scene& scene,
                                     glm::vec3 position, glm::quat rotation,
                                     const engine::Ref<packages::camkit::FollowCamera>& camkit, const std::string& field);

} // namespace game
