#pragma once

#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenuManager.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace game::testing {

// The real main menu, started (its first frame run), with the player's clicks on it.
class MenuSceneTest : public GameWorldTest {
protected:
    void openMenu() {
        world.loadScene("MainMenu");
        world.step();
    }

    engine::SceneObject& object(std::string_view path) {
        engine::SceneObject* found = world.engine().findObject(path);
        if (!found) throw std::runtime_error("no active object " + std::string(path));
        return *found;
    }
    // Clicks as the player does, then lets a frame pass so what opened has its first frame.
    void click(std::string_view path) {
        engine::ui::UiInput::click(object(path));
        world.step();
    }
    bool active(std::string_view path) {
        engine::SceneObject* found = world.engine().findObject(path);
        return found && found->activeInHierarchy();
    }
    MainMenuManager& menu() { return *MainMenuManager::Instance(); }
    LevelSelection& levels() { return *LevelSelection::instance; }
};

} // namespace game::testing
