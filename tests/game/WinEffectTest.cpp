// The win burst: spawned turned as the finish spawns it, its confetti and sparkles fly up from
// the finish whatever way it was turned, and the whole effect is gone once the last of them is.
#include "GameWorld.h"

#include "engine/loop/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"

#include <glm/gtc/quaternion.hpp>

using namespace game;

namespace {

class WinEffectTest : public game::testing::GameWorldTest {};

// The mean height of the system's particles in the world.
float meanHeight(const engine::ParticleSystem& system) {
    if (system.particleCount() == 0) return 0.0f;
    const glm::mat4 toWorld = system.simulationToWorld();
    float sum = 0.0f;
    for (const auto& p : system.particles()) sum += (toWorld * glm::vec4(p.position, 1.0f)).y;
    return sum / static_cast<float>(system.particleCount());
}

TEST_F(WinEffectTest, ConfettiAndSparklesBurstUpwardsFromTheFinishAndTheEffectGoesWhenTheyAreDone) {
    engine::Scene& scene = world.emptyScene();
    engine::SceneObject* original = world.engine().resources().load("FX/WinEffect");
    ASSERT_NE(original, nullptr);
    // As the finish spawns it: turned -90 degrees about X.
    const glm::quat spawned = engine::Transform::fromEuler({-90.0f, 0.0f, 0.0f});
    engine::SceneObject* burst = world.engine().resources().instantiate(*original, scene, {3.0f, 0.0f, 7.0f}, spawned);
    ASSERT_NE(burst, nullptr);
    auto* confetti = burst->getComponent<engine::ParticleSystem>();
    ASSERT_NE(confetti, nullptr);
    ASSERT_EQ(burst->childCount(), 1u);
    auto* sparkles = burst->child(0)->getComponent<engine::ParticleSystem>();
    ASSERT_NE(sparkles, nullptr);

    world.step(1);
    EXPECT_GT(confetti->particleCount(), 50) << "a burst at once";
    EXPECT_GT(sparkles->particleCount(), 20);
    world.stepSeconds(0.5f);
    EXPECT_GT(meanHeight(*confetti), 1.0f) << "up, not along the finish's turned +z";
    EXPECT_GT(meanHeight(*sparkles), 0.0f);

    EXPECT_TRUE(world.stepUntil([&] { return scene.find("WinEffect (Clone)") == nullptr; }, 8.0f))
        << "the effect removes itself once its particles are gone";
}

} // namespace
