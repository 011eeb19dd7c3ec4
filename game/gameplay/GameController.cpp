/*
 * Holds the state of one play and turns outcomes and button presses into panels, sound, rewards
 * and scene loads. awake() publishes the instance and resets the static state before start() fills
 * the screen. A win or loss first sets GameOver, then reports progress, silences the engine, shows
 * its panel and records a trace event. The level number lives in ApplicationController and the
 * mode in DataController, so both carry over when Restart or Next reloads the scene.
 */
#include "game/gameplay/GameController.h"

#include "engine/core/Trace.h"
#include "engine/loop/ComponentFaults.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/analytics/LevelProgressReport.h"
#include "game/frontend/LoadingController.h"
#include "game/gameplay/LevelEntry.h"
#include "game/gameplay/LevelManager.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"
#include "game/vehicle/CarSoundSystem.h"
#include "packages/enginesound/EngineSound.h"

#include <string>
#include <utility>

namespace game {

void GameController::describe(engine::TypeBuilder<GameController>& b) {
    b.field("_GamePlayCanvas", &GameController::_GamePlayCanvas)
        .field("LevelText", &GameController::LevelText)
        .field("ModeName", &GameController::ModeName)
        .field("TimeCounter", &GameController::TimeCounter)
        .field("levelManager", &GameController::levelManager)
        .field("winnerStatus", &GameController::winnerStatus)
        .field("loseStatus", &GameController::loseStatus)
        .field("loadingController", &GameController::loadingController)
        .runtime("isSkipLevel", &GameController::isSkipLevel)
        .staticProperty<GameStatus>("gameStatus", &GameController::gameStatus, &GameController::gameStatus)
        .operation("DisplayGameWin", &GameController::DisplayGameWin)
        .operation("DisplayGameOver", &GameController::DisplayGameOver)
        .operation("Pause", &GameController::Pause)
        .operation("Resume", &GameController::Resume)
        .operation("Restart", &GameController::Restart)
        .operation("Home", &GameController::Home)
        .operation("Next", &GameController::Next)
        .operation("SkipLevel", &GameController::SkipLevel);
}

void GameController::awake() {
    Instance = this;
    gameStatus(GameStatus::InGame);
    // The engine note stands still while the session is paused or over.
    packages::enginesound::EngineSound::shouldSkipUpdate = [] { return gameStatus() != GameStatus::InGame; };
}

void GameController::onDestroy() {
    // Outside the gameplay scene no session holds the note.
    if (Instance.get() == this) packages::enginesound::EngineSound::shouldSkipUpdate = nullptr;
}

void GameController::start() { setUpScreen(); }

// Can be null either because the manager is missing or because it has no table for the mode, so
// each caller tests the result.
LevelsData* GameController::currentMode() {
    LevelManager* levels = engine::ComponentFaults::reach(*this, levelManager, "levelManager");
    return levels ? levels->currentMode() : nullptr;
}

// Each caption and object is handled separately, so one missing reference does not stop the rest
// of the setup.
void GameController::setUpScreen() {
    if (engine::ui::Text* caption = engine::ComponentFaults::reach(*this, LevelText, "LevelText"))
        caption->text = "Level " + std::to_string(ApplicationController::SelectedLevel);
    if (const LevelsData* mode = currentMode()) {
        const ModeType kind = mode->_ModeType;
        // In other modes the countdown and the mode caption keep what the scene gave them.
        if (kind == ModeType::CareerMode || kind == ModeType::TimeTrialMode) {
            if (engine::SceneObject* countdown = engine::ComponentFaults::reach(*this, TimeCounter, "TimeCounter"))
                countdown->setActive(kind == ModeType::TimeTrialMode);
            if (engine::ui::Text* caption = engine::ComponentFaults::reach(*this, ModeName, "ModeName"))
                caption->text = std::string(engine::enumName(kind));
        }
    }
    reportProgress(&LevelProgressReport::LevelStart);
    engine::Engine::current().store().setInt("FirstTime", 1);
    if (AdManager* ads = AdManager::Instance()) {
        ads->HideRectBanner();
        ads->ShowBanner();
    }
}

// The panel list comes from scene data and may be shorter than the panel constants expect; a
// missing index is logged and skipped, so the rest of the win or pause still runs.
void GameController::setPanelActive(std::size_t index, bool active) {
    if (index >= _GamePlayCanvas.size()) {
        engine::ComponentFaults::warnOnce(*this, {"_GamePlayCanvas", index}, "has no panel {} ({} panels); skipped",
                                          index, _GamePlayCanvas.size());
        return;
    }
    if (engine::SceneObject* panel = engine::ComponentFaults::reach(*this, _GamePlayCanvas[index], {"_GamePlayCanvas", index}))
        panel->setActive(active);
}

void GameController::showWinnerStatus(bool shown) {
    if (engine::SceneObject* banner = engine::ComponentFaults::reach(*this, winnerStatus, "winnerStatus"))
        banner->setActive(shown);
}

void GameController::setEngineSoundActive(bool active) {
    // Looked up on each call instead of being kept, so the switch reaches the driver that is
    // current at that moment.
    CarSoundSystem* driver = CarSoundSystem::instance.get();
    if (!driver) {
        engine::ComponentFaults::warnOnce(*this, "CarSoundSystem.instance", "no engine-sound driver; the engine sound is left as it is");
        return;
    }
    if (packages::enginesound::EngineSound* sound = engine::ComponentFaults::reach(*this, driver->RC, "CarSoundSystem.instance.RC"))
        sound->sceneObject().setActive(active);
}

// Returns 0 when there is no progress store, no mode table or no reward entry for the level.
int32_t GameController::payReward() {
    DataController* progress = DataController::instance();
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; nothing paid or recorded");
        return 0;
    }
    int32_t paid = 0;
    if (LevelsData* mode = currentMode())
        if (const int32_t* reward = levelEntry(*this, mode->LevelReward, "LevelReward", "LevelReward")) {
            paid = *reward;
            progress->AddCoins(paid);
        }
    // Outside the reward test on purpose of order: a level without a reward entry is still
    // recorded as completed.
    progress->SetUnlockLevel(ApplicationController::SelectedLevel);
    return paid;
}

void GameController::recordOutcome(const char* kind, nlohmann::json fields) {
    // Added here so that wins and losses carry the same two fields; the caller supplies only what
    // is special to its outcome.
    fields["mode"] = DataController::lastSelectedGameMode();
    fields["level"] = ApplicationController::SelectedLevel;
    engine::Engine::current().trace().record(kind, std::move(fields));
}

// Takes the report method as a member pointer, so start, win and loss share one lookup and one
// mode label.
void GameController::reportProgress(void (LevelProgressReport::*event)(const std::string&, int32_t)) {
    LevelProgressReport* report = LevelProgressReport::Instance.get();
    if (!report) return;
    // The stored mode counts from 0 and the label from 1: mode 0 gives "M1_LS".
    const std::string mode = "M" + std::to_string(DataController::lastSelectedGameMode() + 1) + "_LS";
    (report->*event)(mode, ApplicationController::SelectedLevel);
}

// Reached from the win routine of CheckPointManager, whose banner is taken down once the win panel
// is up.
void GameController::DisplayGameWin() {
    gameStatus(GameStatus::GameOver);
    reportProgress(&LevelProgressReport::LevelComplete);
    setEngineSoundActive(false);
    setPanelActive(kWinPanel, true);
    showWinnerStatus(false);
    // The reward is paid while the argument is built, so the coins are already added when the
    // event is recorded.
    recordOutcome("level_won", {{"reward", payReward()}});
}

void GameController::DisplayGameOver() {
    gameStatus(GameStatus::GameOver);
    reportProgress(&LevelProgressReport::LevelFail);
    setEngineSoundActive(false);
    setPanelActive(kGameOverPanel, true);
    recordOutcome("level_lost", nlohmann::json::object());
}

// The state changes first, which makes the hook set in awake() hold the engine note; the sound
// object is then switched off as well.
void GameController::Pause() {
    gameStatus(GameStatus::Pause);
    setEngineSoundActive(false);
    setPanelActive(kPausePanel, true);
    setPanelActive(kHiddenWhilePausedPanel, false);
}

void GameController::Resume() {
    // Only a paused session goes back to play. After a win or loss the state stays GameOver and
    // the sound stays off, and just the pause panel is hidden.
    if (gameStatus() == GameStatus::Pause) {
        gameStatus(GameStatus::InGame);
        setEngineSoundActive(true);
    }
    setPanelActive(kPausePanel, false);
}

void GameController::load(Scenes scene) {
    // Without a loading controller no scene is loaded and the player stays in the current one.
    if (LoadingController* loading = engine::ComponentFaults::reach(*this, loadingController, "loadingController"))
        loading->DisplayLoading(scene);
}

void GameController::Restart() { load(Scenes::GamePlay); }

void GameController::Home() { load(Scenes::MainMenu); }

void GameController::Next() {
    // Without the mode's table no level is known to exist but the first.
    const LevelsData* mode = currentMode();
    const std::size_t levels = mode ? mode->Levels.size() : 0;
    int32_t& level = ApplicationController::SelectedLevel;
    // Levels count from 1. With 10 levels, 9 leads to 10 and 10 back to 1; a negative number also
    // gives 1, and is tested first because the cast would turn it into a huge value.
    level = level >= 0 && static_cast<std::size_t>(level) < levels ? level + 1 : 1;
    // The reference above has already updated SelectedLevel; this hands the same number to
    // DataController before the reload.
    DataController::lastSelectedLevel(level);
    load(Scenes::GamePlay);
}

void GameController::SkipLevel() {
    // The ad manager's reward dispatch records the level and calls Next when a rewarded ad closes.
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // Raised before the ad is requested, so it is already set whenever the reward arrives. Without
    // an ad manager it stays untouched.
    isSkipLevel = true;
    ads->ShowRewarded();
}

} // namespace game
