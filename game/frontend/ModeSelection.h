#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

class LevelSelection;
class MainMenuManager;

// The game-mode panel: a mode button records its mode, shows as many level buttons as the
// mode has levels, refreshes which are open and opens the level list (panel 2).
class ModeSelection : public engine::Component {
public:
    static constexpr int32_t kLevelListPanel = 2;

    engine::Ref<MainMenuManager> mainMenuManager;
    engine::Ref<LevelSelection> levelSelection;
    int32_t ModeLevelsLength = 0;

    static void describe(engine::TypeBuilder<ModeSelection>& b);

    void start() override;

    // ModeNum is the zero-based mode index; one the level list has no levels for changes nothing.
    void SelectMode(int32_t ModeNum);
    void PlayBtnClick();

private:
    // Mode 0's buttons go three to a row (or column), mode 1's two; other modes keep the grid.
    void layOutGrid(LevelSelection& list, int32_t ModeNum);
};

} // namespace game
