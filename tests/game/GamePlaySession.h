#pragma once

// The real "GamePlay" scene of the game's content, played as the front end starts it: a mode
// and a level chosen, the scene loaded and its first frame run (level switched on, vehicle
// spawned). The player's acts on the screen go through the scenario runner's verbs.
#include "GameWorld.h"

#include "engine/testing/ScenarioRunner.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelCarLoader.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/LevelsData.h"
#include "game/gameplay/Timer.h"
#include "packages/Packages.h"
#include "packages/enginesound/EngineSound.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace game::testing {

class GamePlaySessionTest : public GameWorldTest {
protected:
    GamePlaySessionTest() { world.engine().add<packages::touchinput::TouchInputSystem>(); }
    ~GamePlaySessionTest() override {
        GameController::gameStatus(GameStatus::InGame);
        packages::enginesound::EngineSound::shouldSkipUpdate = nullptr;
    }

    void play(int32_t mode, int32_t level) {
        DataController::lastSelectedGameMode(mode);
        ApplicationController::SelectedLevel = level;
        scene = &world.loadScene("GamePlay");
        world.step(); // the first frame's starts: the level, the vehicle, the screen
    }


    engine::SceneObject& object(const std::string& path) const {
        engine::SceneObject* found = scene->find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    bool active(const std::string& path) const { return object(path).activeInHierarchy(); }
    std::string text(const std::string& path) const { return object(path).getComponent<engine::ui::Text>()->text; }

    LevelsData& mode() const { return *object("Levels").getComponent<LevelManager>()->currentMode(); }
    engine::SceneObject* vehicle() const { return LevelCarLoader::Instance ? LevelCarLoader::Instance->ActiveCar.get() : nullptr; }
    engine::SceneObject& finish() const {
        return *mode().Checkpoints.at(static_cast<std::size_t>(ApplicationController::SelectedLevel - 1))->find("Finish");
    }
    // Puts the vehicle into the finish of the level, as the end of a drive would.
    void moveIntoFinish() {
        vehicle()->transform().position(finish().transform().position());
        world.step(3);
    }
    float timeLeft() const { return Timer::Instance->timeRemaining; }
    int32_t coins() const { return DataController::instance()->coins(); }
    std::size_t outcomes(const char* kind) const { return world.trace(kind).size(); }

    engine::Scene* scene = nullptr;
};

} // namespace game::testing
