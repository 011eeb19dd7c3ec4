// The level manager switches on exactly the chosen level and its checkpoint group.
#include "GameSessionScene.h"

#include <ostream>

using namespace game;

namespace {

// Plays a chosen mode and level in the session scene and compares the parts found switched on with
// a table of expectations. A Selection either names the expected parts, level object first and
// checkpoint group second, or leaves the list empty and gives the log line that must explain why.
// The second fixture works on altered tables instead: it blanks one level entry to see what is
// still switched on, and loads lists of unequal length to read the fault that comes back.
struct Selection {
    int32_t mode;
    int32_t level;
    std::vector<std::string> on; // switched-on parts, or empty
    std::string logged;          // the line that says why, when nothing is switched on
};

void PrintTo(const Selection& s, std::ostream* out) { *out << "mode " << s.mode << " level " << s.level; }

class LevelActivationTest : public game::testing::GameSessionTest, public ::testing::WithParamInterface<Selection> {
protected:
    // The level objects and checkpoint groups that are switched on, by name.
    std::vector<std::string> activeParts() const {
        std::vector<std::string> on;
        // All modes are walked, not just the chosen one, so a part left on elsewhere appears as an
        // extra entry. Level goes before checkpoint group, and the expected lists must keep that
        // order because vectors compare element by element.
        for (std::size_t m = 0; m < modes.size(); ++m)
            for (std::size_t l = 0; l < modes[m].rewards.size(); ++l)
                for (const std::string& name : {levelName(m, l), checkpointName(m, l)})
                    if (active("World/" + name)) on.push_back(name);
        return on;
    }
};

TEST_P(LevelActivationTest, ActivatesTheChosenLevelAndItsCheckpointsOnly) {
    const Selection& c = GetParam();
    play(c.mode, c.level);
    // Several frames are stepped so that a message repeated per frame would be counted more than
    // once below.
    world.step(3);
    EXPECT_EQ(activeParts(), c.on);
    if (c.on.empty()) {
        EXPECT_EQ(world.logLinesContaining(c.logged), 1u) << "said once, not every frame";
    } else {
        // front() needs a non-empty list, which this branch guarantees; for mode 1 level 3 it is
        // "M1L3".
        EXPECT_EQ(world.logLinesContaining(c.on.front()), 1u) << "the level's name is logged";
    }
    // The session's own set-up runs whatever the tables hold.
    EXPECT_EQ(text("Canvas/LevelText"), "Level " + std::to_string(c.level));
    EXPECT_EQ(world.store().getInt("FirstTime", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, LevelActivationTest,
    ::testing::Values(Selection{1, 3, {"M1L3", "M1C3"}, ""}, Selection{0, 1, {"M0L1", "M0C1"}, ""},
                      Selection{0, 5, {"M0L5", "M0C5"}, ""},
                      // Level 0 is what the session holds until the level list sets it.
                      Selection{0, 0, {}, "level 0 has no entry in Levels (5 entries)"},
                      Selection{1, 4, {}, "level 4 has no entry in Levels (3 entries)"},
                      Selection{2, 1, {}, "game mode 2 has no level table (2 tables)"},
                      Selection{-1, 1, {}, "game mode -1 has no level table (2 tables)"}),
    [](const ::testing::TestParamInfo<Selection>& param) {
        // A test name may not contain a minus sign, so mode -1 with level 1 becomes
        // "ModeMinus1Level1".
        const auto number = [](int32_t n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); };
        return "Mode" + number(param.param.mode) + "Level" + number(param.param.level);
    });

class LevelActivationGapsTest : public game::testing::GameSessionTest {
protected:
    std::vector<std::string> activeParts() const {
        std::vector<std::string> on;
        for (std::size_t l = 0; l < modes[0].rewards.size(); ++l)
            for (const std::string& name : {levelName(0, l), checkpointName(0, l)})
                if (active("World/" + name)) on.push_back(name);
        return on;
    }
};

TEST_F(LevelActivationGapsTest, AMissingLevelObjectStillSwitchesOnItsCheckpoints) {
    DataController::lastSelectedGameMode(0);
    ApplicationController::SelectedLevel = 2;
    nlohmann::json json = sceneJson();
    // Levels count from 1 and the array from 0, so index 1 is the entry of level 2 selected above.
    // The edit has to come before the scene is built from the JSON.
    json["objects"][1]["components"][0]["fields"]["_levelsData"][0]["Levels"][1] = nullptr;
    scene = &world.sceneFromJson(json.dump(), "GamePlay");
    world.step(3);
    EXPECT_EQ(activeParts(), std::vector<std::string>{"M0C2"});
    EXPECT_EQ(world.logLinesContaining("_levelsData[0].Levels is not set"), 1u);
}

TEST_F(LevelActivationGapsTest, TablesWhoseListsDifferInLengthAreALoadFault) {
    // The first table is consistent with three empty lists, so the fault must name index 1, where
    // the counts are 2, 2 and 1.
    const std::string fault = world.loadErrorOfComponent(
        "LevelManager", R"({"_levelsData": [{"Levels": [], "Checkpoints": [], "LevelReward": []},
                                            {"Levels": [null, null], "Checkpoints": [null, null], "LevelReward": [5]}]})");
    EXPECT_NE(fault.find("_levelsData[1]: 2 Levels, 2 Checkpoints and 1 LevelReward must be as many"), std::string::npos)
        << fault;
}

} // namespace
