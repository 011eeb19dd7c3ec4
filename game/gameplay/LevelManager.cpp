/*
 * Switches on the objects of the chosen level when the scene starts. The mode, read from
 * DataController, picks the table, and SelectedLevel picks the element in its Levels and
 * Checkpoints lists, so both must be set before start runs. The lists are matched by index alone,
 * which is why describe adds a check on their lengths.
 */
#include "game/gameplay/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/gameplay/LevelEntry.h"
#include "game/progress/DataController.h"

#include <cstddef>
#include <string>

namespace game {

void LevelManager::describe(engine::TypeBuilder<LevelManager>& b) {
    b.field("_levelsData", &LevelManager::_levelsData).check([](const LevelManager& c) -> std::string {
        // One element per level in each list: a level with no checkpoints or no reward is an
        // editing slip, caught when the scene loads.
        for (std::size_t m = 0; m < c._levelsData.size(); ++m) {
            const LevelsData& mode = c._levelsData[m];
            // 10 Levels with 10 Checkpoints but 9 LevelReward entries fail here. The first table
            // that disagrees is reported, and later ones are not looked at.
            if (mode.Checkpoints.size() != mode.Levels.size() || mode.LevelReward.size() != mode.Levels.size())
                return fmt::format("_levelsData[{}]: {} Levels, {} Checkpoints and {} LevelReward must be as many",
                                   m, mode.Levels.size(), mode.Checkpoints.size(), mode.LevelReward.size());
        }
        return {};
    });
}

// The pointer leads into _levelsData, so it must not be kept across a change of that vector's
// size.
LevelsData* LevelManager::currentMode() {
    const int32_t mode = DataController::lastSelectedGameMode();
    if (mode >= 0 && static_cast<std::size_t>(mode) < _levelsData.size()) return &_levelsData[static_cast<std::size_t>(mode)];
    engine::ComponentFaults::warnOnce(*this, "_levelsData", "game mode {} has no level table ({} tables); skipped", mode,
                                      _levelsData.size());
    return nullptr;
}

engine::SceneObject* LevelManager::activateLevelEntry(std::vector<engine::Ref<engine::SceneObject>>& list,
                                                      std::string_view name) {
    // This cast has no range test of its own: start calls currentMode first, which has already
    // turned away a negative or too large mode.
    const auto mode = static_cast<std::size_t>(DataController::lastSelectedGameMode());
    const engine::ComponentFaults::Subject subject{"_levelsData", mode, name};
    // Level 3 gives element 2; level 0 or a level past the end gives null, and nothing is switched
    // on.
    engine::Ref<engine::SceneObject>* entry = levelEntry(*this, list, subject, name);
    if (!entry) return nullptr;
    engine::SceneObject* object = engine::ComponentFaults::reach(*this, *entry, subject);
    if (object) object->setActive(true);
    return object;
}

void LevelManager::start() {
    LevelsData* mode = currentMode();
    if (!mode) return;
    // The checkpoint group is switched on even when the level object is missing, so the
    // level can still be finished.
    engine::SceneObject* level = activateLevelEntry(mode->Levels, "Levels");
    activateLevelEntry(mode->Checkpoints, "Checkpoints");
    if (level) engine::Log::info("{}", level->name());
}

} // namespace game
