// The main menu opens with the player's stored vehicle on the showcase stage behind its panels,
// and the garage takes the stage over from there.
#include "MenuScene.h"

#include <string>
#include <vector>

using namespace game;

namespace {

// Reads which vehicle models are active on the showroom stage after the menu opens or the garage
// changes the choice. The order of this list matches the stored item numbers the tests use: 0 is
// Tractor_01, 1 is Van_01 and 2 is Pickup_01.
const std::vector<std::string> kModels{"Tractor_01", "Van_01", "Pickup_01", "BoxTruck_01", "Offroader_01"};

class ShowroomStageTest : public game::testing::MenuSceneTest {
protected:
    // Collects every active model, so comparing with a one-element list also fails when an old
    // vehicle is left standing beside the new one.
    std::vector<std::string> onStage() {
        std::vector<std::string> shown;
        for (const std::string& model : kModels)
            if (active("Showroom/Vehicles/" + model)) shown.push_back(model);
        return shown;
    }
};

struct StoredCase {
    const char* name;
    int32_t stored;
    const char* shown;
    std::size_t warnings;
};

class ShowroomStoredVehicleTest : public ShowroomStageTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ShowroomStoredVehicleTest, TheMenuOpensWithTheStoredVehicleOnTheStage) {
    // Stored before the menu opens, since the opening is what puts the vehicle on the stage.
    world.store().setInt("lastSelectedInventoryItem", GetParam().stored);
    openMenu();
    world.step(3);
    EXPECT_EQ(onStage(), (std::vector<std::string>{GetParam().shown}));
    EXPECT_EQ(world.logLinesContaining("is not on the stage"), GetParam().warnings);
}

// Number 9 is beyond the five models, so the first vehicle is shown and one warning is logged.
INSTANTIATE_TEST_SUITE_P(Stored, ShowroomStoredVehicleTest,
                         ::testing::Values(StoredCase{"FreshInstall", 0, "Tractor_01", 0},
                                           StoredCase{"Pickup", 2, "Pickup_01", 0},
                                           StoredCase{"PastTheLast", 9, "Tractor_01", 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ShowroomStageTest, TheGarageChoosesTheVehicleAndBackInTheMenuItStaysOnTheStage) {
    // Item 1 is the Van_01, the vehicle one press of Next reaches from the default.
    world.store().setInt("InventoryItemUnlocked1", 1);
    openMenu();
    click("Canvas/Menu/Garage");
    click("Canvas/Garage/Next");
    EXPECT_EQ(onStage(), (std::vector<std::string>{"Van_01"}));
    click("Canvas/Garage/TopBar/Back");
    world.step(2);
    ASSERT_TRUE(active("Canvas/Menu"));
    EXPECT_EQ(onStage(), (std::vector<std::string>{"Van_01"}));
}

} // namespace
