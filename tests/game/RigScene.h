#pragma once

#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/touchinput/TouchInputSystem.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace game::testing {

// The content's rig, as every level has it: Tractor_01 with Trailer_01 and its cargo hinged
// to the fifth wheel, on a plane of ground tiles rising ahead at grade (0.12 is 12 %), turned
// by heading degrees about the vertical (0: facing up the slope, 180: down, 90: across).
// coupled false leaves the trailer on its own, its hinge switched off, beside the tractor.
struct RigPlacement {
    float grade = 0.0f;
    float heading = 0.0f;
    bool coupled = true;
    bool trailer = true;
};

// The ground plane's tilt and the rig's turn on it.
inline glm::quat groundTilt(float grade) {
    return glm::angleAxis(-std::atan(grade), glm::vec3(1.0f, 0.0f, 0.0f));
}

inline std::string rigScene(const RigPlacement& p) {
    std::string tiles;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
            tiles += fmt::format(R"({}{{"name": "Tile{}_{}", "transform": {{"position": [{}, -0.5, {}]}},
                "components": [{{"type": "BoxCollider", "fields": {{"size": [100, 1, 100]}}}}]}})",
                                 tiles.empty() ? "" : ",", i + 3, j + 3, 100 * i, 100 * j);
    const glm::vec3 tilt = glm::degrees(glm::vec3(-std::atan(p.grade), 0.0f, 0.0f));
    const std::string trailer = p.trailer
        ? R"(, {"name": "Trailer_01", "template": "CARS/Trailer_01"})" : "";
    return fmt::format(R"({{"objects": [
        {{"name": "Ground", "transform": {{"rotation": [{}, 0, 0]}}, "children": [{}]}},
        {{"name": "Tractor_01", "template": "CARS/Tractor_01"}}{}]}})",
                       tilt.x, tiles, trailer);
}

class RigWorld {
public:
    explicit RigWorld(const RigPlacement& placement, float substepSeconds = 0.005f) {
        world.engine().get<engine::PhysicsWorld>()->substepSeconds(substepSeconds);
        world.sceneFromJson(rigScene(placement));
        tractor = world.engine().findObject("Tractor_01");
        trailer = world.engine().findObject("Trailer_01");
        tractorBody = tractor->getComponent<engine::Rigidbody>();
        // The tractor stands 1 m up; the trailer's pin, 4.5 m ahead of its origin, on the
        // tractor's fifth wheel 1.8 m behind its own, or beside it when left on its own.
        const glm::quat turn = groundTilt(placement.grade) * glm::angleAxis(glm::radians(placement.heading), glm::vec3(0, 1, 0));
        tractor->transform().position(turn * glm::vec3(0.0f, 1.0f, 0.0f));
        tractor->transform().rotation(turn);
        if (!trailer) return;
        trailerBody = trailer->getComponent<engine::Rigidbody>();
        trailer->transform().position(turn * glm::vec3(placement.coupled ? 0.0f : 6.0f, 0.95f, -6.3f));
        trailer->transform().rotation(turn);
        auto* hinge = trailer->getComponent<engine::HingeJoint>();
        if (placement.coupled) hinge->connectedBody(tractorBody);
        else hinge->enabled(false);
    }

    static engine::TestWorld::Options options() {
        engine::TestWorld::Options o;
        o.contentDir = HITCH_CONTENT_DIR;
        o.frameTime = 0.02f;
        o.registerTypes = [](engine::TypeRegistry& types) { game::registerComponents(types); };
        return o;
    }

    void hold(float vertical, bool brake, float horizontal = 0.0f) {
        input.direct().holdAxis(packages::touchinput::Axis::Vertical, vertical);
        input.direct().holdAxis(packages::touchinput::Axis::Horizontal, horizontal);
        input.direct().holdKey(32, brake);
    }
    float forwardSpeed() const { return glm::dot(tractorBody->velocity(), tractor->transform().forward()); }

    engine::TestWorld world{options()};
    packages::touchinput::TouchInputSystem& input = world.engine().add<packages::touchinput::TouchInputSystem>();
    engine::SceneObject* tractor = nullptr;
    engine::SceneObject* trailer = nullptr;
    engine::Rigidbody* tractorBody = nullptr;
    engine::Rigidbody* trailerBody = nullptr;
};

} // namespace game::testing
