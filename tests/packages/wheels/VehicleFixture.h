/*
 * Builds a box-bodied vehicle on four sprung wheels, with ground to stand on, in an empty scene
 * that tests step by hand. A test first lays flatGround() or slope(), or neither for a vehicle in
 * the air, then calls vehicle() and advances the world with world.step() or stepSeconds(). The
 * returned Vehicle only points at objects living in the scene, so it is of use no longer than the
 * fixture and those objects last.
 */
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "packages/Packages.h"
#include "packages/wheels/WheelController.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace wheels::testing {

// What a test vehicle is made of: a box body with four wheels on children of it.
struct VehicleSpec {
    float mass = 1200.0f;
    glm::vec3 size{1.8f, 0.6f, 4.2f};
    float centreOfMassHeight = -0.3f; // below the box's middle; NaN: the box's own centre
    float track = 1.6f;
    float wheelbase = 2.8f;
    float wheelTop = -0.1f; // height of the suspension tops in the body's space
    float radius = 0.35f;
    float springLength = 0.3f;
    float springMaxForce = 40000.0f;
    float damper = 4000.0f;
};

// A vehicle: its body and its wheels, front left, front right, rear left, rear right.
struct Vehicle {
    engine::SceneObject* chassis = nullptr;
    engine::Rigidbody* body = nullptr;
    std::array<WheelController*, 4> wheels{};

    // The velocity's share along the body's own forward axis: sideways sliding adds nothing and
    // reversing reads negative.
    float forwardSpeed() const { return glm::dot(body->velocity(), chassis->transform().forward()); }
    glm::vec3 position() const { return chassis->transform().position(); }
    // 0.5 is the cosine of 60 degrees, so a body tilted by less than that still counts as upright.
    bool upright() const { return chassis->transform().up().y > 0.5f; }
    // Each rear wheel gets the whole rearTorque, not half of it: drive(50) puts 100 N*m on the
    // vehicle.
    void drive(float rearTorque) const {
        wheels[2]->motorTorque(rearTorque);
        wheels[3]->motorTorque(rearTorque);
    }
    void brake(float torque) const {
        for (WheelController* w : wheels) w->brakeTorque(torque);
    }
    void steer(float degrees) const {
        wheels[0]->steerAngle(degrees);
        wheels[1]->steerAngle(degrees);
    }
};

class VehicleTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // Level ground of 200 m tiles, 1 km across: sensible shapes for wheel rays.
    void flatGround() {
        // Five tiles each way with centres from -400 to 400 m, so the ground reaches 500 m from
        // the origin on each side.
        for (int x = -2; x <= 2; ++x) {
            for (int z = -2; z <= 2; ++z) {
                engine::SceneObject& tile = scene.createObject("Tile");
                // The tiles are 1 m thick, so a centre at -0.5 puts their top at y = 0.
                tile.transform().position({200.0f * static_cast<float>(x), -0.5f, 200.0f * static_cast<float>(z)});
                tile.addComponent<engine::BoxCollider>().size({200.0f, 1.0f, 200.0f});
            }
        }
    }

    // A slope rising ahead (towards +z) by degrees, through the origin.
    glm::quat slope(float degrees) {
        // A positive turn about +x carries +z downwards, hence the minus sign for a slope that
        // rises ahead.
        const glm::quat tilt = glm::angleAxis(glm::radians(-degrees), glm::vec3(1.0f, 0.0f, 0.0f));
        engine::SceneObject& ramp = scene.createObject("Slope");
        ramp.transform().rotation(tilt);
        // The half thickness is taken along the slope's own normal. An untilted offset would leave
        // the top surface slightly above the origin.
        ramp.transform().position(tilt * glm::vec3(0.0f, -0.5f, 0.0f));
        ramp.addComponent<engine::BoxCollider>().size({40.0f, 1.0f, 200.0f});
        return tilt;
    }

    // Position is that of the body's middle, not of the wheels. On a slope, pass the quaternion
    // slope() returned as rotation to set the vehicle parallel to it.
    Vehicle vehicle(glm::vec3 position, const VehicleSpec& spec = {},
                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        Vehicle v;
        v.chassis = &scene.createObject("Vehicle");
        v.chassis->transform().position(position);
        v.chassis->transform().rotation(rotation);
        v.chassis->addComponent<engine::BoxCollider>().size(spec.size);
        v.body = &v.chassis->addComponent<engine::Rigidbody>();
        v.body->mass(spec.mass);
        if (!std::isnan(spec.centreOfMassHeight)) v.body->centerOfMass({0.0f, spec.centreOfMassHeight, 0.0f});
        // The order must match names below and the indices Vehicle uses: negative x is left,
        // positive z is front. The default spec puts the front left wheel at (-0.8, -0.1, 1.4).
        const std::array<glm::vec3, 4> places{glm::vec3(-spec.track / 2, spec.wheelTop, spec.wheelbase / 2),
                                              glm::vec3(spec.track / 2, spec.wheelTop, spec.wheelbase / 2),
                                              glm::vec3(-spec.track / 2, spec.wheelTop, -spec.wheelbase / 2),
                                              glm::vec3(spec.track / 2, spec.wheelTop, -spec.wheelbase / 2)};
        const std::array<const char*, 4> names{"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
        for (std::size_t i = 0; i < 4; ++i) {
            engine::SceneObject& o = scene.createObject(names[i], v.chassis);
            o.transform().localPosition(places[i]);
            WheelController& wheel = o.addComponent<WheelController>();
            wheel.radius(spec.radius);
            wheel.springLength(spec.springLength);
            wheel.springMaxForce(spec.springMaxForce);
            wheel.damper(spec.damper);
            // Comes after the setters: a changed radius does not reach the wheel's inertia until
            // Recompute().
            wheel.Recompute();
            wheel.Restart();
            v.wheels[i] = &wheel;
        }
        return v;
    }

    // Rounded, not cut off: a quotient a hair below a whole number would otherwise lose a step. 3
    // s make 150 steps.
    void stepSeconds(float seconds) { world.step(static_cast<int>(std::lround(seconds / kStep))); }

    // Must stay declared before scene and physics, which are initialised from it in declaration
    // order.
    engine::TestWorld world{engine::TestWorld::Options{{}, kStep, kStep, 1, packages::registerPackageTypes}};
    engine::Scene& scene = world.emptyScene();
    engine::PhysicsWorld& physics = *world.engine().get<engine::PhysicsWorld>();
};

} // namespace wheels::testing
