#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/progress/GameStatus.h"
#include "game/progress/Scenes.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game {

class LevelManager;
class LevelProgressReport;
class LoadingController;
struct LevelsData;

// Runs one play of one level: the captions, the session state, the end-of-level and pause
// panels, the reward, and the buttons that leave the level. While the state is not InGame
// the engine sound stands still.
class GameController : public engine::Component {
public:
    // The in-play panels by index.
    static constexpr std::size_t kWinPanel = 0;
    static constexpr std::size_t kGameOverPanel = 1;
    static constexpr std::size_t kPausePanel = 2;
    static constexpr std::size_t kHiddenWhilePausedPanel = 3;

    static inline engine::Ref<GameController> Instance;
    std::vector<engine::Ref<engine::SceneObject>> _GamePlayCanvas;
    engine::Ref<engine::ui::Text> LevelText;
    engine::Ref<engine::ui::Text> ModeName;
    engine::Ref<engine::SceneObject> TimeCounter;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<engine::SceneObject> winnerStatus;
    engine::Ref<engine::SceneObject> loseStatus; // scene data only
    // Static, so it outlives the scene; the next controller's creation resets it.
    static inline GameStatus _gameStatus = GameStatus::InGame;
    engine::Ref<LoadingController> loadingController;
    bool isSkipLevel = false;

    static void describe(engine::TypeBuilder<GameController>& b);

    static GameStatus gameStatus() { return _gameStatus; }
    static void gameStatus(GameStatus value) { _gameStatus = value; }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void DisplayGameWin();
    void DisplayGameOver();
    void Pause();
    void Resume();
    void Restart();
    void Home();
    // The next level of the mode, or level 1 after the last one; reloads the gameplay scene.
    void Next();
    void SkipLevel();

    // Shows or hides the winner banner of the win sequence.
    void showWinnerStatus(bool shown);

private:
    void setUpScreen();
    void setPanelActive(std::size_t index, bool active);
    // Switches the object of the current vehicle's engine sound on or off.
    void setEngineSoundActive(bool active);
    // Pays the level's reward and records the level as completed; the coins paid.
    int32_t payReward();
    // The trace event of the level's end, with the mode and level.
    void recordOutcome(const char* kind, nlohmann::json fields);
    // The level's progress to the report instance, when one is alive.
    static void reportProgress(void (LevelProgressReport::*event)(const std::string&, int32_t));
    // Through the gameplay scene's loading screen.
    void load(Scenes scene);
    // The level table of the current game mode; null (logged once) without one.
    LevelsData* currentMode();
};

} // namespace game
