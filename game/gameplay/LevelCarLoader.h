#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/gameplay/VehicleSpawnPoint.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
namespace packages::camkit {
class FollowCamera;
}

namespace game {

// Puts the chosen vehicle into the gameplay scene: on the first frame a copy of its template
// at the spawn point of the chosen mode and level, wearing the saved paint, followed by the
// "CamKit" camera. The scene's controls respawn it 1.3 higher where it stood.
class LevelCarLoader : public engine::Component {
public:
    static constexpr float kRespawnLift = 1.3f;

    // Indexed by the zero-based game mode.
    std::vector<VehicleSpawnPoint> CreatePoint;
    engine::Ref<packages::camkit::FollowCamera> camkit;
    int32_t currentCarLevelBonus = 0;
    engine::Ref<engine::SceneObject> ActiveCar;
    static inline engine::Ref<LevelCarLoader> Instance;
    // Vehicle templates in inventory order.
    std::vector<engine::Ref<engine::SceneObject>> Vehicls;

    static void describe(engine::TypeBuilder<LevelCarLoader>& b);

    void awake() override;
    void start() override;

    // Spawns the chosen vehicle at its level's spawn point; carName is not used.
    void LoadAscCar(const std::string& carName);
    // Replaces the vehicle by a fresh copy 1.3 above it, turned as it was.
    void RespawnActiveCar();

private:
    // The spawn point of the chosen mode and level; null, logged once, when there is none.
    engine::SceneObject* spawnPoint();
    // The template of the chosen vehicle; null, logged once, when there is none.
    engine::SceneObject* chosenTemplate();
    // The bonnet cameras riding on the vehicle being replaced move to its successor (or step
    // off when there is none), so a camera of the level does not go with the old vehicle.
    static void carryCameras(engine::SceneObject& replaced, engine::SceneObject* successor);
    // Creates the copy at the pose and makes it the active vehicle, painted and followed.
    void spawn(const engine::SceneObject& original, glm::vec3 position, glm::quat rotation);
};

} // namespace game
