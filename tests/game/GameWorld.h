#pragma once

#include "engine/testing/ScenarioRunner.h"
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
#include "packages/Packages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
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

    // Runs scenario steps (the player's verbs: click, slide, driveTo, ...) to their end, a
    // frame at a time; the failure's message, or empty when they passed.
    std::string run(const nlohmann::json& steps) {
        engine::ScenarioRunner runner(world.engine());
        packages::addPackageSteps(runner, world.engine());
        if (!runner.load(nlohmann::json{{"steps", steps}})) return runner.describeFailure();
        for (int frame = 0; frame < 20000 && !runner.done(); ++frame) {
            runner.advance();
            if (!runner.done()) world.step();
        }
        return runner.passed() ? "" : runner.describeFailure();
    }
    std::string click(const std::string& path) { return run({{{"click", path}}}); }
    std::string slide(const std::string& path, float value) { return run({{{"slide", path}, {"value", value}}}); }

    engine::TestWorld world;
};

} // namespace game::testing
