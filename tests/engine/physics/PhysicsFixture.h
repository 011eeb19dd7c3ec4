/*
 * Builds a fresh empty scene with its own physics world for each test, along with helpers that put
 * colliders and bodies into it. Tests create objects, adjust them through their components and
 * then advance time with the world's step or stepSeconds. Time moves in whole steps of 0.02 s.
 */
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::testing {

// A world with one physics step per frame and helpers that build bodies in code.
class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // A static box whose top face lies at height top.
    SceneObject& ground(float top = 0.0f, glm::vec3 size = {60.0f, 1.0f, 60.0f}, std::string name = "Ground") {
        SceneObject& o = scene.createObject(std::move(name));
        o.transform().position({0.0f, top - size.y * 0.5f, 0.0f});
        o.addComponent<BoxCollider>().size(size);
        return o;
    }

    SceneObject& box(std::string name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), float mass = 1.0f) {
        SceneObject& o = scene.createObject(std::move(name));
        o.transform().position(position);
        o.addComponent<BoxCollider>().size(size);
        o.addComponent<Rigidbody>().mass(mass);
        return o;
    }

    SceneObject& ball(std::string name, glm::vec3 position, float radius, float mass = 1.0f) {
        SceneObject& o = scene.createObject(std::move(name));
        o.transform().position(position);
        o.addComponent<SphereCollider>().radius(radius);
        o.addComponent<Rigidbody>().mass(mass);
        return o;
    }

    static Rigidbody& body(SceneObject& o) { return *o.getComponent<Rigidbody>(); }

    // Rounds to the nearest whole step, so a float quotient just under 25 for 0.5 s does not lose
    // a step.
    void stepSeconds(float seconds) { world.step(static_cast<int>(std::lround(seconds / kStep))); }

    // Must stay declared before scene and physics: members are initialised in this order, and both
    // references are taken from the world.
    TestWorld world{TestWorld::Options{{}, kStep, kStep, 1, {}}};
    Scene& scene = world.emptyScene();
    PhysicsWorld& physics = *world.engine().get<PhysicsWorld>();
};

} // namespace engine::testing
