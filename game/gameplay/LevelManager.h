#pragma once

#include "engine/scene/Component.h"
#include "game/gameplay/LevelsData.h"

#include <string_view>
#include <vector>

namespace game {

// Holds the level tables of every game mode and, on the gameplay scene's first frame,
// switches on the chosen level and its checkpoint group. Nothing is switched off: the scene
// holds every level inactive.
class LevelManager : public engine::Component {
public:
    // Indexed by the zero-based game mode of the progress store.
    std::vector<LevelsData> _levelsData;

    static void describe(engine::TypeBuilder<LevelManager>& b);

    void start() override;

    // The table of the current game mode; null, logged once, when there is none.
    LevelsData* currentMode();

private:
    // Switches on element SelectedLevel - 1 of one list of the mode's table (logged once
    // when it has no such element or it names nothing).
    engine::SceneObject* activateLevelEntry(std::vector<engine::Ref<engine::SceneObject>>& list, std::string_view name);
};

} // namespace game
