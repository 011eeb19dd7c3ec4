#pragma once

#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "game/cameras/CamSelectButton.h"
#include "game/frontend/LoadingController.h"
#include "game/gameplay/BonusLoad.h"
#include "game/gameplay/CarDamage.h"
#include "game/gameplay/Dorse.h"
#include "game/gameplay/LoadItem.h"
#include "game/progress/ApplicationController.h"
#include "game/progress/DataController.h"

#include <gtest/gtest.h>

#include <utility>

namespace game::testing {

// A test world with the game's components and content, and the game's process-wide state
// (statics that outlive scenes) put back as a fresh start of the app would have it.
class GameWorldTest : public ::testing::Test {
protected:
    GameWorldTest() : GameWorldTest(options()) {}
    explicit GameWorldTest(engine::TestWorld::Options o) : world{std::move(o)} { resetStatics(); }
    ~GameWorldTest() override { resetStatics(); }

    static void resetStatics() {
        ApplicationController::SelectedLevel = 0;
        DataController::coinsChanged.clear();
        DataController::goldChanged.clear();
        DataController::sfxVolumeChanged.clear();
        DataController::musicVolumeChanged.clear();
        Dorse::_Mission_OnStart.clear();
        Dorse::_Mission_OnFinish.clear();
        Dorse::_OnSuccesBonus.clear();
        LoadItem::_OnErrorMission.clear();
        BonusLoad::_OnErrorBonus.clear();
        CarDamage::_OnDamage.clear();
        CamSelectButton::_ChangeCam.clear();
    }

    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.registerTypes = [](engine::TypeRegistry& types) { registerComponents(types); };
        return o;
    }

    engine::TestWorld world;
};

} // namespace game::testing
