// Paint: the palette index stored per vehicle model and the shared body material.
#include "GameWorld.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "game/vehicle/CarColorPalet.h"

#include <fmt/format.h>

using namespace game;

namespace {

// The tests see the paint through the material, not through the vehicle: every palette built here
// names the same CARS/VanBody, so body() shows whatever was applied last.
class PaintTest : public game::testing::GameWorldTest {
protected:
    // A vehicle named name whose palette is red, green, half-transparent blue; default green.
    CarColorPalet& vehicle(const std::string& name) {
        // Doubled braces are fmt's escape for single ones; the lone {} takes the name. The counter
        // gives each call a scene name of its own, Vehicle1, Vehicle2 and so on.
        engine::Scene& scene = world.sceneFromJson(fmt::format(R"({{"objects": [{{"name": "{}", "components": [
            {{"type": "CarColorPalet", "fields": {{"carBody": "CARS/VanBody", "defaultColorIndex": 1,
              "ColorPalet": [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 51]]}}}}]}}]}})", name),
                                                   "Vehicle" + std::to_string(++made));
        return *scene.roots().front()->getComponent<CarColorPalet>();
    }
    glm::vec4 body() { return world.engine().resources().materials().load("CARS/VanBody")->color("_Color"); }
    int made = 0;
};

TEST_F(PaintTest, NeverPaintedShowsTheDefaultAndStoresNothing) {
    vehicle("Van_01");
    EXPECT_EQ(body(), glm::vec4(0, 1, 0, 1));
    // Showing the default must not write it, or an unpainted vehicle would look like one painted
    // green.
    EXPECT_FALSE(world.store().hasKey("Van_01_Color"));
}

TEST_F(PaintTest, PaintingStoresAtOnceAndTheNextVehicleOfTheModelShowsIt) {
    CarColorPalet& garage = vehicle("Van_01");
    garage.GUICarColorButton__ChangeCarColor(2);
    EXPECT_EQ(world.store().getInt("Van_01_Color"), 2);
    EXPECT_EQ(body(), glm::vec4(0, 0, 1, 0.2f)) << "alpha reaches the material as a/255 too";

    // The stored index 0 (red) differs from the default 1 (green), so a new vehicle that ignored
    // the store would turn the shared material green and fail the check.
    garage.GUICarColorButton__ChangeCarColor(0);
    vehicle("Van_01");
    EXPECT_EQ(body(), glm::vec4(1, 0, 0, 1)) << "the same model elsewhere reads the stored colour";
}

TEST_F(PaintTest, TheKeyFollowsTheNameAtTheTimeOfTheCall) {
    world.store().setInt("Van_01_Color", 2);
    // The key is the object's name plus "_Color", here "Van_01 (Clone)_Color", so the 2 stored for
    // Van_01 is not found.
    CarColorPalet& copy = vehicle("Van_01 (Clone)");
    EXPECT_EQ(body(), glm::vec4(0, 1, 0, 1)) << "enabled under the copy's name: nothing stored there";
    copy.sceneObject().name("Van_01");
    // Renaming alone repaints nothing; the refresh builds the key anew and finds index 2.
    copy.ExternalRefreshColor();
    EXPECT_EQ(body(), glm::vec4(0, 0, 1, 0.2f));
}

TEST_F(PaintTest, AnIndexOutsideThePaletteChangesNothing) {
    CarColorPalet& van = vehicle("Van_01");
    // The palette has three colours, so 0 to 2 are valid; 3 and -1 are the nearest values outside.
    van.GUICarColorButton__ChangeCarColor(3);
    van.GUICarColorButton__ChangeCarColor(-1);
    EXPECT_FALSE(world.store().hasKey("Van_01_Color"));
    EXPECT_EQ(body(), glm::vec4(0, 1, 0, 1));

    world.store().setInt("Van_01_Color", 9);
    // Turns the body red and overwrites the stored 9, which is therefore set again below. From
    // red, the green seen after the refresh can come only from falling back to the default.
    van.GUICarColorButton__ChangeCarColor(0);
    world.store().setInt("Van_01_Color", 9);
    van.ExternalRefreshColor();
    EXPECT_EQ(body(), glm::vec4(0, 1, 0, 1)) << "a stored index the palette lacks shows the default";
    EXPECT_EQ(world.store().getInt("Van_01_Color"), 9) << "and leaves the store alone";
}

TEST_F(PaintTest, BadPaintDataIsALoadError) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Each case sets a single field, so its message has one possible source. 256 is one above the
    // highest channel value, and "channel 0" counts from zero, meaning red.
    for (const Case& c : {Case{R"("carBody": "CARS/NoSuchBody")", "material 'CARS/NoSuchBody' is missing or broken"},
                          Case{R"("carBody": "../../etc/passwd")", "material '../../etc/passwd' is missing or broken"},
                          Case{R"("ColorPalet": [[256, 0, 0, 255]])", "channel 0: expected an integer 0-255"}}) {
        SCOPED_TRACE(c.fields);
        // Calls the loader directly to get the failed result and its error text, which the check
        // searches for the expected part.
        const auto built = world.engine().loader().buildScene(
            nlohmann::json::parse(fmt::format(R"({{"objects": [{{"name": "V", "components": [
                {{"type": "CarColorPalet", "fields": {{{}}}}}]}}]}})", c.fields)),
            "Bad", "bad.json");
        EXPECT_FALSE(built);
        EXPECT_NE(built.error.find(c.message), std::string::npos) << built.error;
    }
}

} // namespace
