// The chosen vehicle is created at its level's spawn point with the saved paint and followed
// by the camera; a respawn puts a fresh copy 1.3 higher; gaps in the tables cost only the
// spawn, said once.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "game/gameplay/LevelCarLoader.h"
#include "game/vehicle/CarColorPalet.h"
#include "packages/camkit/FollowCamera.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

using namespace game;

namespace {

// Sets the player's choices, loads a small scene built as JSON and checks what the loader made of
// it: its active car, its children, the camera's target and the log. The choices are set before
// the scene is loaded, and one frame is stepped so that the spawn is done when the checks begin.
// The gap tests edit the same JSON before loading it, so each differs from the working scene in
// one thing. The order of this list is the vehicle number: 3 is Offroader_01.
const char* const kTemplates[] = {"CARS/Van_01", "CARS/Pickup_01", "CARS/BoxTruck_01", "CARS/Offroader_01"};

// The helpers look their objects up anew on each call, so after a respawn car() gives the new
// vehicle while a pointer kept from before still names the old one.
class VehicleSpawningTest : public game::testing::GameWorldTest {
protected:
    // Two modes of two levels; the loader's object sits at (100, 0, 0), so spawn poses are
    // taken relative to it.
    static nlohmann::json sceneJson() {
        nlohmann::json spawns = nlohmann::json::array();
        nlohmann::json createPoint = nlohmann::json::array();
        for (int m = 0; m < 2; ++m) {
            nlohmann::json points = nlohmann::json::array();
            for (int l = 0; l < 2; ++l) {
                // Modes count from 0 but levels from 1, as the player's selection does. M1L2 has m
                // = 1 and l = 1, so it stands at (11, 1, 20) turned 90 degrees about y.
                const std::string name = fmt::format("M{}L{}", m, l + 1);
                spawns.push_back({{"name", name},
                                  {"transform", {{"position", {10 * m + l, 1, 20 * m}}, {"rotation", {0, 90 * l, 0}}}}});
                points.push_back("@Spawns/" + name);
            }
            // The outer index is the mode and the inner one the level less one: level 2 of mode 1
            // is CreatePoint[1].SpawnPoints[1].
            createPoint.push_back({{"ModeName", fmt::format("Mode {}", m)}, {"SpawnPoints", points}});
        }
        nlohmann::json vehicles = nlohmann::json::array();
        for (const char* path : kTemplates) vehicles.push_back(path);
        // The order of the objects matters: tests edit the camera rig as objects[0] and the loader
        // as objects[2], with LevelCarLoader as its first component.
        return {{"objects",
                 {{{"name", "CamKit"}, {"components", {{{"type", "FollowCamera"}}}}},
                  {{"name", "Spawns"}, {"children", spawns}},
                  {{"name", "Loader"},
                   {"transform", {{"position", {100, 0, 0}}}},
                   {"components",
                    {{{"type", "LevelCarLoader"}, {"fields", {{"CreatePoint", createPoint}, {"Vehicls", vehicles}}}}}}}}}};
    }

    void play(int32_t mode, int32_t level, int32_t vehicle, const nlohmann::json& json = sceneJson()) {
        ApplicationController::SelectedGameMode(mode);
        ApplicationController::SelectedInventoryItem(vehicle);
        ApplicationController::SelectedLevel = level;
        scene = &world.sceneFromJson(json.dump(), "GamePlay");
        world.step(1);
    }

    LevelCarLoader& loader() const { return *scene->find("Loader")->getComponent<LevelCarLoader>(); }
    engine::SceneObject* car() const { return loader().ActiveCar.get(); }
    engine::SceneObject* cameraTarget() const {
        return scene->find("CamKit")->getComponent<packages::camkit::FollowCamera>()->target.get();
    }
    engine::SceneObject& spawn(const std::string& name) const { return *scene->find("Spawns/" + name); }

    // The colour the model's palette gives index.
    glm::vec4 paletteColour(const char* path, std::size_t index) {
        // The expected colour comes from the template's own palette, so changing a colour in the
        // content does not break the tests.
        return world.engine().resources().load(path)->getComponent<CarColorPalet>()->ColorPalet.at(index).toColor();
    }
    // Reads the material from the library, not from the vehicle's renderer, so the paint has to be
    // written to that shared material for these tests to pass.
    glm::vec4 body(const char* material) {
        return world.engine().resources().materials().load(material)->color("_Color");
    }

    engine::Scene* scene = nullptr;
};

TEST_F(VehicleSpawningTest, CreatesTheChosenVehicleAtItsLevelsSpawnPointRelativeToTheLoader) {
    play(1, 2, 3);
    engine::SceneObject* spawned = car();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), "Offroader_01") << "the template's exact name, not a \" (Clone)\"";
    EXPECT_EQ(spawned->parent(), scene->find("Loader"));
    const engine::SceneObject& point = spawn("M1L2");
    EXPECT_NEAR(glm::distance(spawned->transform().localPosition(), point.transform().position()), 0.0f, 0.05f)
        << "the spawn pose is taken as a pose relative to the loader";
    // The point's world position is used as the vehicle's local one: x = 11 under the loader at x
    // = 100 gives 111 in the world.
    EXPECT_NEAR(spawned->transform().position().x, 100.0f + point.transform().position().x, 0.05f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(spawned->transform().rotation(), point.transform().rotation())), 1.0f, 1e-3f);
    EXPECT_EQ(cameraTarget(), spawned);
    EXPECT_EQ(LevelCarLoader::Instance.get(), &loader());
    EXPECT_EQ(scene->find("Loader")->childCount(), 1u) << "one vehicle only";
}

TEST_F(VehicleSpawningTest, TheSpawnedVehicleWearsItsSavedPaint) {
    // Saved before play(), because the paint is applied during the spawn.
    world.store().setInt("Van_01_Color", 2);
    play(0, 1, 0);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(body("CARS/VanBody"), paletteColour("CARS/Van_01", 2))
        << "read under the model's name, which a \" (Clone)\" would miss";
}

TEST_F(VehicleSpawningTest, RespawnPutsAFreshCopyHigherTurnedAsItWasWithTheSavedPaint) {
    play(0, 1, 0);
    engine::SceneObject* first = car();
    ASSERT_NE(first, nullptr);
    // Lying on its side, as a player who rolled it would leave it.
    const glm::quat onItsSide = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    first->transform().position({10, 2, 5});
    first->transform().rotation(onItsSide);
    // Changed only after the first spawn, so the colour checked below shows that a respawn reads
    // the saved paint again.
    world.store().setInt("Van_01_Color", 1);

    loader().RespawnActiveCar();
    engine::SceneObject* second = car();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old vehicle is only marked here and still exists until the frame ends, so first may be
    // read now but not after the step below.
    EXPECT_TRUE(first->pendingDestroy());
    // The old height of 2 plus 1.3 gives 3.3. The old position is again taken as relative to the
    // loader.
    EXPECT_NEAR(glm::distance(second->transform().localPosition(), glm::vec3(10, 3.3f, 5)), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(second->transform().rotation(), onItsSide)), 1.0f, 1e-4f);
    EXPECT_EQ(second->name(), "Van_01");
    EXPECT_EQ(cameraTarget(), second);
    EXPECT_EQ(body("CARS/VanBody"), paletteColour("CARS/Van_01", 1));

    world.step(1);
    EXPECT_EQ(scene->find("Loader")->childCount(), 1u) << "the old vehicle is gone at the end of the frame";
}

TEST_F(VehicleSpawningTest, RespawnWithoutAVehicleSaysSoAndChangesNothing) {
    // Level 0 has no spawn point, which leaves the loader running without a vehicle.
    play(0, 0, 0);
    ASSERT_EQ(car(), nullptr);
    loader().RespawnActiveCar();
    EXPECT_EQ(world.logLinesContaining("No active car to respawn."), 1u);
    EXPECT_EQ(car(), nullptr);
    EXPECT_EQ(scene->find("Loader")->childCount(), 0u);
}

TEST_F(VehicleSpawningTest, RespawnWithoutATemplateKeepsTheVehicleItHas) {
    nlohmann::json json = sceneJson();
    // Only vehicle 1 loses its template. The first spawn uses vehicle 0 and works, so the gap is
    // met only on the respawn.
    json["objects"][2]["components"][0]["fields"]["Vehicls"][1] = nullptr;
    play(0, 1, 0, json);
    engine::SceneObject* first = car();
    ASSERT_NE(first, nullptr);
    // The respawn goes by the current selection, not by the vehicle that is standing there.
    ApplicationController::SelectedInventoryItem(1);
    loader().RespawnActiveCar();
    // The second call checks that the message is not repeated.
    loader().RespawnActiveCar();
    world.step(1);
    EXPECT_EQ(car(), first) << "better the old vehicle than none";
    EXPECT_FALSE(first->pendingDestroy());
    EXPECT_EQ(world.logLinesContaining("Vehicls[1] is not set"), 1u);
}

// A table gap costs the vehicle, not the scene: the rest runs and the gap is said once.
struct Gap {
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    int32_t mode, level, vehicle;
    // Part of the message; exactly one log line must contain it.
    std::string logged;
    const char* spawned; // the vehicle that is created instead, or null
    // Changes the loader's fields in place before the scene is loaded; null when the selection
    // alone makes the gap.
    void (*edit)(nlohmann::json& loaderFields) = nullptr;
};

// GoogleTest finds this by argument type, so it has to stay in Gap's namespace; failures then show
// the case's name.
void PrintTo(const Gap& g, std::ostream* out) { *out << g.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class VehicleSpawningGapsTest : public VehicleSpawningTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(VehicleSpawningGapsTest, SkipsOnlyTheSpawnAndSaysWhyOnce) {
    const Gap& g = GetParam();
    nlohmann::json json = sceneJson();
    if (g.edit) g.edit(json["objects"][2]["components"][0]["fields"]);
    play(g.mode, g.level, g.vehicle, json);
    // Ten more frames, so a message logged on every frame would be counted more than once.
    world.step(10);
    EXPECT_EQ(world.logLinesContaining(g.logged), 1u) << "said once, not every frame";
    if (g.spawned) {
        ASSERT_NE(car(), nullptr);
        EXPECT_EQ(car()->name(), g.spawned);
        EXPECT_EQ(cameraTarget(), car());
    } else {
        EXPECT_EQ(car(), nullptr);
        EXPECT_EQ(cameraTarget(), nullptr);
        EXPECT_EQ(scene->find("Loader")->childCount(), 0u);
    }
}

// A number outside the list falls back to vehicle 0, but an entry that is in the list and null
// does not: vehicle 7 gives Van_01, while a null Vehicls[2] gives nothing. With an empty list
// there is no vehicle 0 to fall back to either.
INSTANTIATE_TEST_SUITE_P(
    Gaps, VehicleSpawningGapsTest,
    ::testing::Values(
        // SelectedLevel is 0 until the level list sets it.
        Gap{"LevelZero", 0, 0, 0, "level 0 has no entry in SpawnPoints (2 entries)", nullptr},
        Gap{"LevelPastTheTable", 1, 3, 0, "level 3 has no entry in SpawnPoints (2 entries)", nullptr},
        Gap{"ModeWithoutSpawnPoints", 2, 1, 0, "game mode 2 has no spawn points (2 modes)", nullptr},
        Gap{"SpawnPointNotSet", 0, 2, 0, "CreatePoint[0].SpawnPoints is not set", nullptr,
            [](nlohmann::json& f) { f["CreatePoint"][0]["SpawnPoints"][1] = nullptr; }},
        // A stored vehicle past the list drives vehicle 0, which every player owns.
        Gap{"VehiclePastTheList", 0, 1, 7, "vehicle 7 has no template (4 templates); vehicle 0 is used", "Van_01"},
        Gap{"NegativeVehicle", 0, 1, -1, "vehicle -1 has no template (4 templates); vehicle 0 is used", "Van_01"},
        Gap{"TemplateNotSet", 0, 1, 2, "Vehicls[2] is not set", nullptr,
            [](nlohmann::json& f) { f["Vehicls"][2] = nullptr; }},
        Gap{"NoTemplatesAtAll", 0, 1, 0, "vehicle 0 has no template (0 templates)", nullptr,
            [](nlohmann::json& f) { f["Vehicls"] = nlohmann::json::array(); }}),
    [](const ::testing::TestParamInfo<Gap>& param) { return param.param.name; });

TEST_F(VehicleSpawningTest, WithoutTheCameraRigTheVehicleStillSpawns) {
    nlohmann::json json = sceneJson();
    // The follow camera stays in the scene under another name, so the loader does not find its
    // rig. cameraTarget() cannot be used here, as it looks for CamKit and does not check the
    // result.
    json["objects"][0]["name"] = "SomethingElse";
    play(0, 1, 1, json);
    world.step(5);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(car()->name(), "Pickup_01");
    EXPECT_EQ(world.logLinesContaining("camkit is not set"), 1u);
}

} // namespace
