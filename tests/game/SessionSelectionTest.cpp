// The current session's selection, forwarded to the progress store.
#include "GameWorld.h"

#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/scene/SceneManager.h"

using namespace game;

namespace {

// Covers the static side of the controller: the selection it keeps or forwards to the key-value
// store, and the pointer to its current instance. The selection tests write through the static
// functions and read the store's keys back, while the instance tests create, load or destroy
// controllers and then ask which one the accessor returns. A level is remembered under the mode
// chosen before it, so the order of the selection calls matters.
class SessionSelectionTest : public game::testing::GameWorldTest {};

TEST_F(SessionSelectionTest, SelectedLevelStartsAtZeroAndOutlivesScenes) {
    EXPECT_EQ(ApplicationController::SelectedLevel, 0);
    world.loadScene("MainMenu");
    ApplicationController::SelectedLevel = 3;
    world.loadScene("GamePlay");
    EXPECT_EQ(ApplicationController::SelectedLevel, 3);
    EXPECT_FALSE(world.store().hasKey("M0lastSelectedLevel")) << "the controller itself never stores it";
}

TEST_F(SessionSelectionTest, SelectionForwardsToStoreKeys) {
    ApplicationController::SelectedGameMode(1);
    ApplicationController::LastSelectedLevel(5);
    ApplicationController::SelectedInventoryItem(2);
    EXPECT_EQ(world.store().getInt("lastSelectedGameMode"), 1);
    EXPECT_EQ(world.store().getInt("M1lastSelectedLevel"), 5);
    EXPECT_EQ(world.store().getInt("lastSelectedInventoryItem"), 2);

    ApplicationController::SelectedGameMode(0);
    // Level 5 went to M1lastSelectedLevel while mode 1 was selected, so mode 0 finds no level of
    // its own and reads 0.
    EXPECT_EQ(ApplicationController::LastSelectedLevel(), 0) << "the remembered level is per mode";
    ApplicationController::SelectedGameMode(1);
    EXPECT_EQ(ApplicationController::LastSelectedLevel(), 5);
    EXPECT_EQ(ApplicationController::SelectedInventoryItem(), 2);
}

TEST_F(SessionSelectionTest, TheLastCreatedControllerIsTheInstanceWhileOthersLive) {
    ApplicationController& first = world.emptyScene("One").createObject("A").addComponent<ApplicationController>();
    ApplicationController& second = world.emptyScene("Two").createObject("B").addComponent<ApplicationController>();
    EXPECT_EQ(ApplicationController::instance(), &second) << "registered at creation, not found by a lookup";
    // No step runs before the next check, so the second controller has to be gone at once.
    world.engine().destroyImmediate(second.sceneObject());
    EXPECT_EQ(ApplicationController::instance(), &first) << "a removed instance falls back to a lookup";
}

TEST_F(SessionSelectionTest, InstanceRegistersAtCreation) {
    world.loadScene("MainMenu");
    ApplicationController* menu = ApplicationController::instance();
    ASSERT_NE(menu, nullptr);
    // Comparing scene addresses shows that the instance belongs to the loaded scene, which a
    // non-null pointer alone would not.
    EXPECT_EQ(&menu->sceneObject().scene(), world.engine().scenes().sceneByName("MainMenu"));
    world.loadScene("GamePlay");
    ASSERT_NE(ApplicationController::instance(), nullptr);
    EXPECT_EQ(&ApplicationController::instance()->sceneObject().scene(), world.engine().scenes().sceneByName("GamePlay"));
}

} // namespace
