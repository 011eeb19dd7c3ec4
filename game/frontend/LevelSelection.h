#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

class DataController;
class LoadingController;

// The main menu's level list: NumberOfLevels numbered buttons built on the first frame, each
// open once the level before it is won in the current mode, with the highlight on the level
// that follows the one started last.
class LevelSelection : public engine::Component {
public:
    // Children of a level button the list relies on.
    static constexpr std::size_t kNumberLabel = 1;
    static constexpr std::size_t kLockOverlay = 2;

    static inline engine::Ref<LevelSelection> instance;
    int32_t NumberOfLevels = 0;
    // Levels of each game mode, by zero-based mode index.
    std::vector<int32_t> ModeLevels;
    engine::Ref<engine::SceneObject> buttonPrefab;
    // Holds the buttons and the grid that places them.
    engine::Ref<engine::SceneObject> panelToAttachButtonsTo;
    // Index = level number - 1.
    std::vector<engine::Ref<engine::SceneObject>> button;
    engine::Ref<LoadingController> _loadingController;
    engine::Ref<DataController> _dataController;
    int32_t _levelButtonsLength = 0;
    // Number of the highest open level the latest refresh found; 0 until one is found.
    int32_t _lastSelectedLevel = 0;

    static void describe(engine::TypeBuilder<LevelSelection>& b);

    void awake() override;
    void start() override;

    // Marks each level open or locked for the current mode, moves the highlight and makes
    // the highest open level the one the next game starts by default.
    void UnlockingLevel();

private:
    void buildButtons();
    // Opens or locks button i (from 1 on) and takes its highlight off.
    void refreshButton(std::size_t i);
    // The button of a level number used as an index (the highlight and the selection fall on
    // the level after it); the last button when the number runs past the list.
    engine::SceneObject* buttonAfterLevel(int32_t levelNumber);
};

} // namespace game
