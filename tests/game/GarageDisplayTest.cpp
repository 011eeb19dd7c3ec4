// The garage vehicle display: a copy of the named template at the display point, under the
// model's own name and paint, followed by the camera rig.
#include "GameWorld.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/SceneObject.h"
#include "game/gameplay/SceneLoader.h"
#include "game/vehicle/LandSpace_CarLoader.h"
#include "packages/camkit/FollowCamera.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

using namespace game;

namespace {

// Checks how a vehicle comes on show in a small JSON scene holding a point, a camera rig and a
// loader component. loader() builds the scene and steps one frame, in which the first car already
// appears, so stored values must be set before it; later cars come from direct LoadAscCar calls.
// The helpers look through scene_, which holds the scene built last. ACTIVE_CAR is static and not
// covered by resetStatics(), so the destructor clears it for the next test.
class GarageDisplayTest : public game::testing::GameWorldTest {
protected:
    ~GarageDisplayTest() override { LandSpace_CarLoader::ACTIVE_CAR = nullptr; }

    LandSpace_CarLoader& loader(const char* fields = R"("CreatePoint": "@Point", "camkit": "@Rig#FollowCamera")") {
        // The format string doubles each literal brace, so the triple braces around the
        // placeholder give one pair of braces with the caller's references inside.
        scene_ = &world.sceneFromJson(fmt::format(R"({{"objects": [
            {{"name": "Point", "transform": {{"position": [3, 0.5, 4], "rotation": [0, 90, 0]}}}},
            {{"name": "Rig", "components": [{{"type": "FollowCamera"}}]}},
            {{"name": "Loader", "components": [{{"type": "LandSpace_CarLoader", "fields": {{{}}}}}]}}]}})", fields));
        world.step();
        return *scene_->find("Loader")->getComponent<LandSpace_CarLoader>();
    }
    // Looks at root objects only, so a copy parented to another object would not be counted.
    std::vector<engine::SceneObject*> copiesNamed(const std::string& name) const {
        std::vector<engine::SceneObject*> found;
        for (engine::SceneObject* root : scene_->roots())
            if (root->name() == name) found.push_back(root);
        return found;
    }
    engine::SceneObject* followed() const { return scene_->find("Rig")->getComponent<packages::camkit::FollowCamera>()->target.get(); }

    engine::Scene* scene_ = nullptr;
};

TEST_F(GarageDisplayTest, TheActiveCarStandsAtTheDisplayPointUnderItsModelsNameAndPaint) {
    world.store().setInt("Van_01_Color", 2);
    loader();
    ASSERT_EQ(SceneLoader::active_car, "Van_01");
    const std::vector<engine::SceneObject*> vans = copiesNamed("Van_01");
    ASSERT_EQ(vans.size(), 1u) << "named as its template, not as the engine names copies";
    engine::SceneObject* van = vans.front();
    EXPECT_EQ(LandSpace_CarLoader::ACTIVE_CAR.get(), van);
    EXPECT_EQ(followed(), van);
    EXPECT_EQ(van->transform().position(), glm::vec3(3, 0.5f, 4));
    EXPECT_NEAR(van->transform().eulerAngles().y, 90.0f, 1e-3f);
    const glm::vec4 body = world.engine().resources().materials().load("CARS/VanBody")->color("_Color");
    EXPECT_EQ(body, glm::vec4(30, 80, 170, 255) / 255.0f) << "the model's stored colour, read under its own name";
}

TEST_F(GarageDisplayTest, EachCallAddsACopyAndTheCameraFollowsTheLatest) {
    LandSpace_CarLoader& show = loader();
    show.LoadAscCar("Pickup_01");
    // The van from the first frame is still there: a further call moves ACTIVE_CAR and the camera
    // target on but leaves the earlier copy standing.
    ASSERT_EQ(copiesNamed("Van_01").size(), 1u);
    ASSERT_EQ(copiesNamed("Pickup_01").size(), 1u);
    EXPECT_EQ(followed(), copiesNamed("Pickup_01").front());
    EXPECT_EQ(LandSpace_CarLoader::ACTIVE_CAR.get(), copiesNamed("Pickup_01").front());
}

TEST_F(GarageDisplayTest, AMissingTemplateOrPointShowsNothingAndAMissingRigLeavesTheCarUnfollowed) {
    LandSpace_CarLoader& show = loader(R"("CreatePoint": "@Point")");
    EXPECT_EQ(copiesNamed("Van_01").size(), 1u) << "shown without a camera rig";
    EXPECT_EQ(world.logLinesContaining("camkit is not set"), 1u);
    show.LoadAscCar("NoSuchCar");
    // A relative path that ends in a real template's name shows nothing either.
    show.LoadAscCar("../Van_01");
    EXPECT_EQ(LandSpace_CarLoader::ACTIVE_CAR.get(), copiesNamed("Van_01").front()) << "the last copy shown stays";
    EXPECT_EQ(world.logLinesContaining("no vehicle 'NoSuchCar' shown"), 1u);

    // This second scene takes over scene_, so the last count looks at its roots and not at the van
    // of the first scene.
    LandSpace_CarLoader& pointless = loader("");
    pointless.LoadAscCar("Van_01");
    EXPECT_TRUE(copiesNamed("Van_01").empty());
}

} // namespace
