#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
template <class R>
class RecordBuilder;
} // namespace engine

namespace game {

// The spawn poses of one game mode: level k (counted from 1) starts at the position and
// rotation of element k - 1.
struct VehicleSpawnPoint {
    std::string ModeName; // an editor label; nothing reads it
    std::vector<engine::Ref<engine::SceneObject>> SpawnPoints;

    static void describeRecord(engine::RecordBuilder<VehicleSpawnPoint>& b);
};

} // namespace game
