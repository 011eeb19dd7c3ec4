// Dust and skid marks of a van on raycast wheels: dust from the driven wheels only on ground
// drawn in a dirt material, not under a road laid over it, and only while the van moves, more as the tyres slide; skid marks
// only under tyres that slide, not under ones that roll.
#include "GameWorld.h"
#include "VehicleScene.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <string>

using namespace game;

namespace {

constexpr const char* kEffects = R"(
    {"type": "ParticleSystem", "fields": {"emissionRate": 0, "playOnAwake": false, "startLifetime": 60, "maxParticles": 5000,
                                          "simulationSpace": "World"}},
    {"type": "WheelDust", "fields": {"dirtMaterials": ["LEVELS/Dirt", "LEVELS/Ploughed"], "coverMaterials": ["LEVELS/Asphalt"],
                                     "minSpeed": 1.5}},
    {"type": "TrailRenderer", "fields": {"minVertexDistance": 0.2}},
    {"type": "SkidMarks", "fields": {"slipThreshold": 0.35, "sideSlipThreshold": 12}})";

class WheelEffectsTest : public game::testing::GameWorldTest {
protected:
    // The van with its effects on ground drawn in material (under a road strip with no
    // collider of its own along +z, when road), set going at velocity; runs a second.
    void drive(const std::string& material, glm::vec3 velocity, bool road = false) {
        std::string scene = game::testing::vehicleScene("", 0.0f, 0.8f, kEffects);
        const std::string ground = R"({"type": "BoxCollider", "fields": {"size": [200, 1, 200]}})";
        scene.replace(scene.find(ground), ground.size(),
                      ground + fmt::format(R"(, {{"type": "MeshRenderer", "fields": {{"material": "{}"}}}})", material));
        if (road) {
            const std::string objects = R"("objects": [)";
            scene.replace(scene.find(objects), objects.size(), objects + R"({"name": "Road", "transform": {"position": [0, 0.01, 0],
                "scale": [8, 1, 200]}, "components": [{"type": "MeshRenderer", "fields": {"mesh": "RoadStrip", "material": "LEVELS/Asphalt"}}]},)");
        }
        engine::SceneBuild build = world.engine().loader().buildScene(nlohmann::json::parse(scene), "Drive", "<drive>");
        ASSERT_TRUE(build) << build.error;
        world.engine().scenes().addLiveScene(std::move(build.scene), engine::LoadSceneMode::Single);
        world.step(1);
        world.engine().findFirst<engine::Rigidbody>()->velocity(velocity);
        world.stepSeconds(1.0f);
    }
    int dust() { return world.engine().findFirst<engine::ParticleSystem>()->particleCount(); }
    std::size_t skidQuads() {
        const engine::TrailRing* ring = world.engine().findFirst<engine::TrailRenderer>()->segments();
        return ring ? ring->size() : 0;
    }
};

struct Case {
    const char* name;
    const char* material;
    glm::vec3 velocity;
    bool dusty;
    bool skids;
    bool road = false;
};

TEST_F(WheelEffectsTest, DustOnlyOnDirtWhileMovingAndSkidMarksOnlyWhileSliding) {
    const Case cases[] = {
        {"rolling on dirt", "LEVELS/Dirt", {0.0f, 0.0f, 8.0f}, true, false},
        {"rolling on ploughed earth", "LEVELS/Ploughed", {0.0f, 0.0f, 8.0f}, true, false},
        {"rolling on asphalt", "LEVELS/Asphalt", {0.0f, 0.0f, 8.0f}, false, false},
        {"rolling on a road laid over dirt", "LEVELS/Dirt", {0.0f, 0.0f, 8.0f}, false, false, true},
        {"standing on dirt", "LEVELS/Dirt", {0.0f, 0.0f, 0.0f}, false, false},
        {"sliding sideways on asphalt", "LEVELS/Asphalt", {7.0f, 0.0f, 0.0f}, false, true},
    };
    for (const Case& c : cases) {
        drive(c.material, c.velocity, c.road);
        EXPECT_EQ(dust() > 0, c.dusty) << c.name << ": " << dust() << " particles";
        EXPECT_EQ(skidQuads() > 0, c.skids) << c.name << ": " << skidQuads() << " quads";
    }
}

TEST_F(WheelEffectsTest, ASlidingTyreThrowsMoreDustThanARollingOne) {
    drive("LEVELS/Dirt", {0.0f, 0.0f, 7.0f});
    const int rolling = dust();
    drive("LEVELS/Dirt", {7.0f, 0.0f, 0.0f});
    EXPECT_GT(dust(), rolling * 2);
}

// The lists are paths, not references a scene load checks: a material the levels rename or drop
// would quietly turn the dust off.
TEST(WheelDustContentTest, EveryVehiclesDustListsNameMaterialsThatExist) {
    const std::filesystem::path content = HITCH_CONTENT_DIR;
    int lists = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content / "templates" / "CARS")) {
        std::ifstream file(entry.path());
        const nlohmann::json vehicle = nlohmann::json::parse(file);
        for (const auto& component : vehicle["object"]["components"]) {
            if (component["type"] != "WheelDust") continue;
            for (const char* list : {"dirtMaterials", "coverMaterials"}) {
                ++lists;
                for (const auto& path : component["fields"][list])
                    EXPECT_TRUE(std::filesystem::exists(content / "materials" / (path.get<std::string>() + ".json")))
                        << entry.path().filename() << " " << list << ": " << path;
            }
        }
    }
    EXPECT_GT(lists, 0) << "no vehicle throws dust";
}

} // namespace
