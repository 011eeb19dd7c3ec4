// The win burst: spawned turned as the finish spawns it, it rises and spins about the world's
// up axis, shrinks in the second half of its life and is gone when the life is over.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/BurstMotion.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using namespace game;

namespace {

class WinEffectTest : public game::testing::GameWorldTest {};

TEST_F(WinEffectTest, TheBurstRisesSpinsAboutTheWorldsUpShrinksAndIsGoneAtTheEndOfItsLife) {
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject* original = world.engine().resources().load("FX/WinEffect");
    ASSERT_NE(original, nullptr);
    // As the finish spawns it: turned -90 degrees about X.
    const glm::quat spawned = engine::Transform::fromEuler({-90.0f, 0.0f, 0.0f});
    engine::SceneObject* burst = world.engine().resources().instantiate(*original, scene, {3.0f, 0.0f, 7.0f}, spawned);
    ASSERT_NE(burst, nullptr);
    auto* motion = burst->getComponent<BurstMotion>();
    ASSERT_NE(motion, nullptr);
    ASSERT_GT(burst->childCount(), 0u) << "pieces to see";
    const glm::vec3 scale = burst->transform().localScale();

    world.stepSeconds(motion->life * 0.4f);
    const glm::vec3 at = burst->transform().position();
    EXPECT_NEAR(at.x, 3.0f, 1e-3f);
    EXPECT_NEAR(at.z, 7.0f, 1e-3f);
    EXPECT_NEAR(at.y, motion->riseSpeed * motion->age, 0.05f) << "straight up, whatever it was turned to";
    const glm::vec3 axis = burst->transform().rotation() * glm::inverse(spawned) * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_GT(glm::dot(axis, glm::vec3(0.0f, 1.0f, 0.0f)), 0.9999f) << "spun about the world's up axis only";
    EXPECT_LT(glm::dot(burst->transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f), spawned * glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f)
        << "it turned";
    EXPECT_EQ(burst->transform().localScale(), scale) << "full size for the first half of its life";

    world.stepSeconds(motion->life * 0.35f);
    EXPECT_LT(burst->transform().localScale().x, scale.x * 0.7f);
    EXPECT_GT(burst->transform().localScale().x, 0.0f);

    world.stepSeconds(motion->life * 0.3f);
    EXPECT_EQ(scene.find("WinEffect (Clone)"), nullptr);
}

TEST_F(WinEffectTest, ABurstWithoutALifeIsRefused) {
    for (const char* life : {"0", "-1"})
        EXPECT_NE(world.loadErrorOfComponent("BurstMotion", std::string(R"({"life": )") + life + "}"), "") << life;
}

} // namespace
