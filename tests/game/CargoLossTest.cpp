// Cargo that falls off on the way: the real first career level, coupled by the autopilot as a
// player would, then a crate lands on the verge. The trailer is torn loose and the arrow goes,
// but the level itself plays on and is won at the finish.
#include "GamePlaySession.h"

#include "engine/physics/HingeJoint.h"
#include "game/gameplay/Dorse.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using nlohmann::json;

class CargoLossTest : public game::testing::GamePlaySessionTest {
protected:
    static json route(const char* level) {
        std::ifstream file(std::string(HITCH_CONTENT_DIR) + "/config/level_routes.json");
        return json::parse(file).at(level).at("route");
    }
    // The route's drives from the coupling on, folded into one drive to the finish that leaves
    // out the delivery bay: the trailer stays behind.
    static json driveToTheFinishAlone(const json& steps) {
        json via = json::array();
        for (const auto& step : steps) {
            if (!step.contains("driveTo") || step.value("reverse", false)) continue;
            for (const auto& point : step.value("via", json::array())) via.push_back(point);
        }
        const json& last = steps[steps.size() - 2];
        return {{"driveTo", last["driveTo"]}, {"vehicle", last["vehicle"]}, {"via", via}, {"speed", 10},
                {"radius", last["radius"]}, {"timeout", 120}};
    }
};

TEST_F(CargoLossTest, ACrateOnTheGroundTearsTheTrailerLooseHidesTheArrowAndTheLevelCanStillBeWon) {
    play(0, 1);
    const json steps = route("Career_01");
    ASSERT_EQ(run({steps[0], steps[1]}), "") << "the autopilot couples trailer 1";
    engine::SceneObject& trailer = object("World/Career_01/Missions/Trailer_1");
    ASSERT_TRUE(active("CamKit/Arrow")) << "the arrow guides the running mission";

    engine::SceneObject& crate = object("World/Career_01/Missions/Trailer_1/CARGO/CARGO_1");
    crate.transform().position(trailer.transform().transformPoint({4.0f, 0.0f, 0.0f}) + glm::vec3(0, 0.6f, 0));
    world.stepSeconds(1.0f);

    const auto lost = world.trace("cargo_lost");
    ASSERT_EQ(lost.size(), 1u) << "the crate reports once";
    EXPECT_EQ(lost[0]["missionID"], 1);
    EXPECT_TRUE(trailer.getComponent<game::Dorse>()->errorMission);
    EXPECT_EQ(trailer.getComponent<engine::HingeJoint>(), nullptr) << "torn loose from the tractor";
    EXPECT_FALSE(active("CamKit/Arrow"));
    EXPECT_EQ(game::GameController::gameStatus(), game::GameStatus::InGame) << "losing cargo never ends the level";

    const int32_t before = coins();
    EXPECT_EQ(run({driveToTheFinishAlone(steps), steps.back()}), "");
    EXPECT_EQ(outcomes("level_won"), 1u);
    EXPECT_EQ(coins(), before + 100);
    EXPECT_EQ(world.trace("mission_delivered").size(), 0u) << "the lost mission was never delivered";
    EXPECT_GT(glm::length(trailer.transform().position() - vehicle()->transform().position()), 20.0f)
        << "the trailer stayed behind";
}

} // namespace
