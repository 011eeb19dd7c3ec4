#pragma once

#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "game/frontend/LoadingController.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"

#include <gtest/gtest.h>

namespace game::testing {

// A test world with the game's components and content, and the game's process-wide state
// (statics that outlive scenes) put back as a fresh start of the app would have it.
class GameWorldTest : public ::testing::Test {
protected:
    GameWorldTest() { resetStatics(); }
    ~GameWorldTest() override { resetStatics(); }

    static void resetStatics() {
        ApplicationController::SelectedLevel = 0;
        DataController::coinsChanged.clear();
        DataController::goldChanged.clear();
        DataController::sfxVolumeChanged.clear();
        DataController::musicVolumeChanged.clear();
    }

    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        return o;
    }

    engine::TestWorld world{options()};
};

} // namespace game::testing
