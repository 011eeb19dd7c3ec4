/*
 * Builds a gameplay scene from JSON in memory and gives tests a fixture to drive it. The levels,
 * checkpoint groups, rewards and time limits come from two members, which a test can change before
 * it calls play. play stores the chosen mode and level, loads the scene, runs one frame and sets
 * the scene and session pointers that the lookup helpers read, so it has to come first. A finish
 * is then reported straight to the contact dispatch, with no driving, and the test reads panels,
 * captions and coins.
 */
#pragma once

// A small gameplay scene for the session's tests: two game modes of level objects and
// checkpoint groups (each with its "Finish" trigger), the in-play panels and captions, the
// countdown, the loading screen, the win sounds, and a vehicle with its engine sound.
#include "GameWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/gameplay/CheckPointManager.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Timer.h"
#include "game/gameplay/WinSoundClips.h"
#include "game/vehicle/CarSoundSystem.h"
#include "packages/enginesound/EngineSound.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::testing {

// The length of rewards decides how many level objects and checkpoint groups the mode gets. kind
// is a borrowed pointer, so it should point to a string literal or other text that outlives the
// table.
struct ModeTable {
    const char* kind;
    std::vector<int32_t> rewards; // one level per reward
};

class GameSessionTest : public GameWorldTest {
protected:
    // The status and the hook are static and outlive the fixture. Without this, a test that ends
    // paused would hand its pause to the next one.
    ~GameSessionTest() override {
        GameController::gameStatus(GameStatus::InGame);
        packages::enginesound::EngineSound::shouldSkipUpdate = nullptr;
    }

    // Mode 0 a career mode of five levels, mode 1 a time-trial mode of three.
    std::vector<ModeTable> modes{{"CareerMode", {100, 200, 300, 400, 500}}, {"TimeTrialMode", {10, 20, 30}}};
    // One list for both modes, handed to the Timer whole. Five entries cover the longer mode.
    std::vector<float> timeLimits{90.0f, 120.0f, 60.0f, 60.0f, 60.0f};

    // Takes indexes from 0 and gives a level number from 1: mode 1, level 0 is "M1L1".
    // checkpointName counts the same way.
    static std::string levelName(std::size_t mode, std::size_t level) {
        return "M" + std::to_string(mode) + "L" + std::to_string(level + 1);
    }
    static std::string checkpointName(std::size_t mode, std::size_t level) {
        return "M" + std::to_string(mode) + "C" + std::to_string(level + 1);
    }

    nlohmann::json sceneJson() const {
        using nlohmann::json;
        json levelsRoot = {{"name", "World"}, {"children", json::array()}};
        json tables = json::array();
        for (std::size_t m = 0; m < modes.size(); ++m) {
            json table = {{"ModeName", std::string("Mode ") + std::to_string(m)},
                          {"_ModeType", modes[m].kind},
                          {"Levels", json::array()},
                          {"Checkpoints", json::array()},
                          {"LevelReward", modes[m].rewards}};
            for (std::size_t l = 0; l < modes[m].rewards.size(); ++l) {
                levelsRoot["children"].push_back({{"name", levelName(m, l)}, {"active", false}});
                levelsRoot["children"].push_back(
                    {{"name", checkpointName(m, l)},
                     {"active", false},
                     {"children", {{{"name", "Finish"}, {"tag", "Finish"}, {"transform", {{"position", {10, 0, 5}}}}}}}});
                // Levels, checkpoints and rewards must stay in step, as they are matched by
                // position. In mode 1 with l = 1 the entries are "@World/M1L2", "@World/M1C2" and
                // the reward 20.
                table["Levels"].push_back("@World/" + levelName(m, l));
                table["Checkpoints"].push_back("@World/" + checkpointName(m, l));
            }
            tables.push_back(table);
        }
        // The outermost braces around the component make an array of one object. With one pair
        // fewer, the value would be the object itself.
        const auto text = [](const char* name) {
            return json{{"name", name}, {"components", {{{"type", "Text"}}}}};
        };
        json canvas = {
            {"name", "Canvas"},
            {"children",
             {{{"name", "Win"}, {"active", false}},
              {{"name", "GameOver"}, {"active", false}},
              {{"name", "Pause"}, {"active", false}},
              {{"name", "Hud"}},
              text("LevelText"),
              text("ModeName"),
              {{"name", "TimeCounter"},
               {"active", false},
               {"components",
                {{{"type", "Timer"},
                  {"fields", {{"timeText", "@Canvas/TimeCounter/Time"}, {"TimeToCompleteLevel", timeLimits}}}}}},
               {"children", {text("Time")}}},
              {{"name", "Winner"}, {"active", false}},
              {{"name", "Loading"},
               {"components",
                {{{"type", "LoadingController"},
                  {"fields", {{"ContainerGo", "@Canvas/Loading/Container"}, {"TimeToLoad", 1.0}}}}}},
               {"children", {{{"name", "Container"}, {"active", false}}}}}}}};
        // The order of the canvas list matters, as panel() reads it by index: 0 win, 1 game over,
        // 2 pause, 3 HUD.
        json controller = {
            {"name", "Session"},
            {"components",
             {{{"type", "GameController"},
               {"fields",
                {{"_GamePlayCanvas", {"@Canvas/Win", "@Canvas/GameOver", "@Canvas/Pause", "@Canvas/Hud"}},
                 {"LevelText", "@Canvas/LevelText"},
                 {"ModeName", "@Canvas/ModeName"},
                 {"TimeCounter", "@Canvas/TimeCounter"},
                 {"levelManager", "@Levels"},
                 {"winnerStatus", "@Canvas/Winner"},
                 {"loadingController", "@Canvas/Loading"}}}}}}};
        json sounds = {{"name", "WinSounds"},
                       {"components",
                        {{{"type", "AudioSource"}},
                         {{"type", "WinSoundClips"},
                          {"fields",
                           {{"_windAudioSource", "@WinSounds"}, {"_windSoundClips", {"sfx/win_a", "sfx/win_b", "sfx/win_c"}}}}}}}};
        // The engine sound sits on a child of its own, so it can be switched off while the van
        // stays active.
        json vehicle = {{"name", "Van"},
                        {"components",
                         {{{"type", "Rigidbody"}},
                          {{"type", "CarSoundSystem"}, {"fields", {{"RC", "@Van/Engine"}}}},
                          {{"type", "CheckPointManager"}, {"fields", {{"_winEffect", "@Effect"}}}}}},
                        {"children", {{{"name", "Engine"}, {"components", {{{"type", "EngineSound"}}}}}}}};
        return {{"objects",
                 {{{"name", "Store"}, {"components", {{{"type", "DataController"}}}}},
                  {{"name", "Levels"}, {"components", {{{"type", "LevelManager"}, {"fields", {{"_levelsData", tables}}}}}}},
                  levelsRoot, canvas, controller, sounds, vehicle, {{"name", "Effect"}, {"active", false}}}}};
    }

    // Chooses mode and level as the front end does, builds the scene and runs its first frame.
    void play(int32_t mode, int32_t level) {
        // Both choices are made before the scene is built, because its first frame already acts on
        // them.
        DataController::lastSelectedGameMode(mode);
        ApplicationController::SelectedLevel = level;
        scene = &world.sceneFromJson(sceneJson().dump(), "GamePlay");
        world.step();
        session = GameController::Instance.get();
    }

    engine::SceneObject& object(const std::string& path) const {
        engine::SceneObject* found = scene->find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    // Looks at the object's own flag and ignores its parents, so a child of a hidden object can
    // still count as active.
    bool active(const std::string& path) const { return object(path).activeSelf(); }
    std::string text(const std::string& path) const { return object(path).getComponent<engine::ui::Text>()->text; }
    bool panel(std::size_t index) const { return session->_GamePlayCanvas[index]->activeSelf(); }
    bool engineSoundOn() const { return active("Van/Engine"); }
    int32_t coins() const { return DataController::instance()->coins(); }

    // The vehicle drives into the finish of the active checkpoint group.
    void enterFinish(const std::string& finishPath) {
        // The van is not moved and no frame is run. The finish is named by its full path, such as
        // "World/M0C1/Finish", and is not checked against the level being played.
        engine::SceneObject& van = object("Van");
        const std::vector<engine::TriggerEntry> entries{{{&van, &van}, {&object(finishPath), {}}}};
        engine::ContactDispatch::triggers(entries);
    }

    // Both pointers are borrowed and null until play has run; calling play again replaces them.
    engine::Scene* scene = nullptr;
    GameController* session = nullptr;
};

} // namespace game::testing
