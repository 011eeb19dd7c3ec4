// Every level of both game modes is won by the autopilot: the mode and level chosen as the
// front end chooses them, the real gameplay scene loaded from the real content, and the
// level's route from config/level_routes.json driven through the scenario runner. The win is
// recorded and paid, every trailer of the level is delivered with its cargo on board, and a
// time trial is won inside its time limit.
#include "GamePlaySession.h"

#include "engine/scene/SceneObject.h"
#include "game/gameplay/Dorse.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct LevelCase {
    int32_t mode;
    int32_t level;
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const LevelCase& c) { return out << c.name; }

json levelRoutes() {
    std::ifstream in(std::filesystem::path(HITCH_CONTENT_DIR) / "config" / "level_routes.json");
    return json::parse(in);
}

// Every trailer below object, the object's own included.
void collectTrailers(engine::SceneObject& object, std::vector<game::Dorse*>& out) {
    if (auto* trailer = object.getComponent<game::Dorse>()) out.push_back(trailer);
    for (std::size_t i = 0; i < object.childCount(); ++i) collectTrailers(*object.child(i), out);
}

class LevelsWinnableTest : public game::testing::GamePlaySessionTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelsWinnableTest, TheAutopilotWinsTheLevel) {
    const LevelCase& c = GetParam();
    const json entry = levelRoutes().at(c.name);
    const int32_t coinsBefore = world.store().getInt("coins", 0);
    play(c.mode, c.level);
    const float started = world.trace("scene_loaded").back().value("time", 0.0f);
    ASSERT_EQ(run(entry.at("route")), "");

    engine::SceneObject& level = object(std::string("World/") + c.name);
    EXPECT_TRUE(level.activeSelf()) << "the chosen level is the one played";
    const auto wins = world.trace("level_won");
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].value("mode", -1), c.mode);
    EXPECT_EQ(wins[0].value("level", -1), c.level);
    EXPECT_TRUE(world.trace("level_lost").empty());
    if (!entry.at("timeLimit").is_null()) {
        const float limit = entry.at("timeLimit").get<float>();
        ASSERT_NE(game::Timer::Instance.get(), nullptr);
        EXPECT_FLOAT_EQ(game::Timer::Instance->TimeToCompleteLevel.at(static_cast<std::size_t>(c.level - 1)), limit)
            << "the countdown runs from the level's limit";
        EXPECT_LT(wins[0].value("time", 0.0f) - started, limit) << "won inside the time limit";
    }

    EXPECT_EQ(world.store().getInt("coins", 0), coinsBefore + entry.at("reward").get<int32_t>()) << "the reward is paid";
    EXPECT_EQ(world.store().getInt("M" + std::to_string(c.mode) + "levelUnlocked" + std::to_string(c.level), 0), 1)
        << "the level is recorded completed";

    std::vector<game::Dorse*> trailers;
    collectTrailers(level, trailers);
    for (const game::Dorse* trailer : trailers) {
        SCOPED_TRACE(trailer->sceneObject().path());
        EXPECT_TRUE(trailer->onOff) << "delivered";
        EXPECT_FALSE(trailer->errorMission) << "no cargo lost";
    }
    EXPECT_TRUE(world.trace("cargo_lost").empty());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelsWinnableTest,
                         ::testing::Values(LevelCase{0, 1, "Career_01"}, LevelCase{0, 2, "Career_02"},
                                           LevelCase{0, 3, "Career_03"}, LevelCase{0, 4, "Career_04"},
                                           LevelCase{0, 5, "Career_05"}, LevelCase{1, 1, "TimeTrial_01"},
                                           LevelCase{1, 2, "TimeTrial_02"}, LevelCase{1, 3, "TimeTrial_03"},
                                           LevelCase{1, 4, "TimeTrial_04"}, LevelCase{1, 5, "TimeTrial_05"}),
                         [](const ::testing::TestParamInfo<LevelCase>& tested) { return std::string(tested.param.name); });

} // namespace
