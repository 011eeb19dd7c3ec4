// The vehicle models of content/templates/CARS on real physics: each reaches a top speed that
// suits it (the van well above the trucks), brakes to a standstill and stays on its wheels.
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "game/vehicle/CarController.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <iostream>
#include <string>

using packages::touchinput::Axis;

namespace {

// Drives each vehicle model down a generated straight and holds its speed after a minute at full
// throttle between the two bounds below. The scene is built as JSON text; the fixture loads it,
// finds the vehicle by the model's name and lets it settle. The test then drives only through the
// touch input's direct axis and key, and reads the result from the rigid body and the transform.
// Acceleration and braking run in one test, since the stop has to start from top speed.
struct Model {
    const char* name;
    float lowest;  // m/s after a minute at full throttle
    float highest;
};

// A straight of 100 m ground tiles, 2.5 km long, and the model at its near end.
std::string straightWith(const std::string& model) {
    std::string tiles;
    // Tile i is centred at z = 100 * i, so the 25 tiles cover z from -50 to 2450 without a gap,
    // with their tops at y = 0. Each entry ends in a comma because the vehicle's object follows.
    for (int i = 0; i < 25; ++i) {
        tiles += fmt::format(R"({{"name": "Tile{}", "transform": {{"position": [0, -0.5, {}]}},
            "components": [{{"type": "BoxCollider", "fields": {{"size": [40, 1, 100]}}}}]}},)",
                             i, 100 * i);
    }
    return fmt::format(R"({{"objects": [{} {{"name": "{}", "template": "CARS/{}", "transform": {{"position": [0, 1, -30]}}}}]}})",
                       tiles, model, model);
}

class VehicleModelsTest : public ::testing::TestWithParam<Model> {
protected:
    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.frameTime = 0.02f;
        o.registerTypes = [](engine::TypeRegistry& types) { game::registerComponents(types); };
        return o;
    }

    void SetUp() override {
        // The vehicle is named after its model, which lets the next line find it. A fatal failure
        // in SetUp keeps the test body from running, so the test may use both pointers unchecked.
        world.sceneFromJson(straightWith(GetParam().name));
        vehicle = world.engine().findObject(GetParam().name);
        ASSERT_NE(vehicle, nullptr);
        body = vehicle->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        world.stepSeconds(1.5f); // settle on the springs
    }

    void hold(float vertical, bool brake) {
        // Both controls are set on each call, so hold(0, true) also lets go of the throttle.
        input.direct().holdAxis(Axis::Vertical, vertical);
        input.direct().holdKey(32, brake);
    }
    float forwardSpeed() const { return glm::dot(body->velocity(), vehicle->transform().forward()); }
    bool upright() const { return vehicle->transform().up().y > 0.9f; }

    // Must stay above input, whose initialiser already uses the world's engine.
    engine::TestWorld world{options()};
    packages::touchinput::TouchInputSystem& input = world.engine().add<packages::touchinput::TouchInputSystem>();
    engine::SceneObject* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_P(VehicleModelsTest, FullThrottleReachesItsTopSpeedAndTheBrakesStopIt) {
    const Model& model = GetParam();
    EXPECT_LT(glm::length(body->velocity()), 0.05f) << "settled at the start";

    hold(1.0f, false);
    const float start = engine::Time::time();
    // 100 / 3.6 * 0.5 is 13.9 m/s, which is 50 km/h.
    ASSERT_TRUE(world.stepUntil([&] { return forwardSpeed() >= 100.0f / 3.6f * 0.5f; }, 30.0f));
    const float toFifty = engine::Time::time() - start;
    // The time already spent counts towards the minute: after 8 s to reach 50 km/h, 52 s remain.
    world.stepSeconds(60.0f - toFifty);
    const float top = forwardSpeed();
    std::cout << fmt::format("[ model    ] {:<13} 0-50 km/h in {:4.1f} s, {:5.1f} m/s ({:3.0f} km/h) after a minute\n",
                             model.name, toFifty, top, top * 3.6f);
    EXPECT_GT(top, model.lowest);
    EXPECT_LT(top, model.highest);
    EXPECT_TRUE(upright());
    EXPECT_LT(std::fabs(vehicle->transform().position().x), 3.0f) << "it keeps straight";

    hold(0.0f, true);
    // The length of the whole velocity is used, so sliding sideways or bouncing also counts as
    // moving.
    EXPECT_TRUE(world.stepUntil([&] { return glm::length(body->velocity()) < 0.05f; }, 15.0f))
        << "still moving at " << glm::length(body->velocity());
    EXPECT_TRUE(upright());
}

// The ranges carry the comparison between models: the van's lowest, 37, is above the highest of
// the box truck, 30, and of the tractor, 31.
INSTANTIATE_TEST_SUITE_P(Cars, VehicleModelsTest,
                         ::testing::Values(Model{"Van_01", 37.0f, 45.0f}, Model{"Pickup_01", 36.0f, 45.0f},
                                           Model{"Offroader_01", 33.0f, 42.0f}, Model{"BoxTruck_01", 24.0f, 30.0f},
                                           Model{"Tractor_01", 26.0f, 31.0f}),
                         [](const ::testing::TestParamInfo<Model>& param) { return std::string(param.param.name); });

} // namespace
