#pragma once

#include "engine/core/Ref.h"
#include "game/progress/ModeType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
template <class R>
class RecordBuilder;
} // namespace engine

namespace game {

// The level table of one game mode. The three lists are parallel: level k (counted from 1)
// is element k - 1 of each.
struct LevelsData {
    std::string ModeName; // an editor label; nothing reads it
    ModeType _ModeType = ModeType::None;
    std::vector<engine::Ref<engine::SceneObject>> Levels;
    std::vector<engine::Ref<engine::SceneObject>> Checkpoints;
    std::vector<int32_t> LevelReward;

    static void describeRecord(engine::RecordBuilder<LevelsData>& b);
};

} // namespace game
