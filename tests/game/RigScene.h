#pragma once

#include "engine/core/Time.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/TestWorld.h"
#include "game/GameComponents.h"
#include "packages/touchinput/Autopilot.h"
#include "packages/touchinput/TouchInputSystem.h"
#include "packages/wheels/TrailerBrake.h"
#include "packages/wheels/WheelController.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game::testing {

// A model of content/templates/CARS on a plane of 100 m ground tiles, 700 m wide and 8 km
// long ahead, rising ahead at grade (0.12 is 12 %); the model turned by heading degrees about
// the plane's up (0: facing up the slope, 180: down, 90: across). With trailer, Trailer_01 and
// its cargo stand behind it, hinged to the fifth wheel, or, not coupled, beside it with the
// hinge switched off. kerb, when above 0, is the height of a kerb across the way 10 m ahead;
// a block, when its size is above 0, is a box of that size standing on the ground with the
// middle of its base at blockAt.
struct RigPlacement {
    float grade = 0.0f;
    float heading = 0.0f;
    bool coupled = true;
    bool trailer = true;
    const char* model = "Tractor_01";
    float kerb = 0.0f;
    glm::vec3 blockSize{0.0f};
    glm::vec3 blockAt{0.0f};
};

inline glm::quat groundTilt(float grade) { return glm::angleAxis(-std::atan(grade), glm::vec3(1.0f, 0.0f, 0.0f)); }

inline std::string rigScene(const RigPlacement& p) {
    std::string objects;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 80; ++j)
            objects += fmt::format(R"({}{{"name": "Tile{}_{}", "transform": {{"position": [{}, -0.5, {}]}},
                "components": [{{"type": "BoxCollider", "fields": {{"size": [100, 1, 100]}}}}]}})",
                                   objects.empty() ? "" : ",", i + 3, j + 3, 100 * i, 100 * j);
    if (p.kerb > 0.0f)
        objects += fmt::format(R"(, {{"name": "Kerb", "transform": {{"position": [0, {}, 10.5]}},
                "components": [{{"type": "BoxCollider", "fields": {{"size": [20, {}, 1]}}}}]}})",
                               p.kerb / 2.0f, p.kerb);
    if (p.blockSize.y > 0.0f)
        objects += fmt::format(R"(, {{"name": "Block", "transform": {{"position": [{}, {}, {}]}},
                "components": [{{"type": "BoxCollider", "fields": {{"size": [{}, {}, {}]}}}}]}})",
                               p.blockAt.x, p.blockAt.y + p.blockSize.y / 2.0f, p.blockAt.z, p.blockSize.x, p.blockSize.y,
                               p.blockSize.z);
    const float tilt = -glm::degrees(std::atan(p.grade));
    const std::string trailer = p.trailer ? R"(, {"name": "Trailer_01", "template": "CARS/Trailer_01"})" : "";
    return fmt::format(R"({{"objects": [
        {{"name": "Ground", "transform": {{"rotation": [{}, 0, 0]}}, "children": [{}]}},
        {{"name": "{}", "template": "CARS/{}"}}{}]}})",
                       tilt, objects, p.model, p.model, trailer);
}

// The world of one placement, stepped in 0.02 s frames with substeps of substepSeconds, with
// the player's input held through the touch-input system.
class RigWorld {
public:
    explicit RigWorld(const RigPlacement& placement, float substepSeconds = 0.005f) {
        world.engine().get<engine::PhysicsWorld>()->substepSeconds(substepSeconds);
        world.sceneFromJson(rigScene(placement));
        tractor = world.engine().findObject(placement.model);
        tractorBody = tractor->getComponent<engine::Rigidbody>();
        // The vehicle stands 1 m up; the trailer's pin, 4.5 m ahead of its origin, on the
        // tractor's fifth wheel 1.8 m behind its own, or 6 m beside it when left on its own.
        const glm::quat turn =
            groundTilt(placement.grade) * glm::angleAxis(glm::radians(placement.heading), glm::vec3(0, 1, 0));
        tractor->transform().position(turn * glm::vec3(0.0f, 1.0f, 0.0f));
        tractor->transform().rotation(turn);
        trailer = world.engine().findObject("Trailer_01");
        if (!trailer) return;
        trailerBody = trailer->getComponent<engine::Rigidbody>();
        trailer->transform().position(turn * glm::vec3(placement.coupled ? 0.0f : 6.0f, 0.95f, -6.3f));
        trailer->transform().rotation(turn);
        auto* hinge = trailer->getComponent<engine::HingeJoint>();
        if (placement.coupled)
            hinge->connectedBody(tractorBody);
        else
            hinge->enabled(false);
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
    engine::SceneObject* tractor = nullptr; // the model placed, a tractor or not
    engine::SceneObject* trailer = nullptr;
    engine::Rigidbody* tractorBody = nullptr;
    engine::Rigidbody* trailerBody = nullptr;
};

struct SkidpadFigures {
    float limit = 0.0f;  // the highest lateral acceleration (g) held on the circle
    float liftAt = 0.0f; // where a wheel first carries nothing, its spring fully out (0: none does)
};

// Round a 40 m circle to the right, the speed wanted rising by 0.15 m/s each second from
// startSpeed, until it slides off the circle, tips or 150 s have gone.
inline SkidpadFigures skidpad(RigWorld& rig, float startSpeed = 3.0f) {
    constexpr float kRadius = 40.0f;
    const glm::vec3 centre(kRadius, 0.0f, 0.0f);
    std::vector<wheels::WheelController*> wheels = wheels::wheelsOf(*rig.tractorBody);
    if (rig.trailerBody)
        for (wheels::WheelController* w : wheels::wheelsOf(*rig.trailerBody)) wheels.push_back(w);
    SkidpadFigures figures;
    float held = 0.0f; // seconds on the circle at the present figure
    const float start = engine::Time::time();
    while (engine::Time::time() - start < 150.0f) {
        const glm::vec3 p = rig.tractor->transform().position();
        const float around = std::atan2(p.z - centre.z, p.x - centre.x);
        const glm::vec3 aim = centre + kRadius * glm::vec3(std::cos(around - 0.3f), 0.0f, std::sin(around - 0.3f));
        const packages::touchinput::Autopilot::Vehicle v{p, rig.tractor->transform().rotation(), rig.tractorBody->velocity()};
        const float steer = std::clamp(packages::touchinput::Autopilot::bearing(v, aim) / 20.0f, -1.0f, 1.0f);
        const float wanted = startSpeed + 0.15f * (engine::Time::time() - start);
        rig.hold(std::clamp((wanted - rig.forwardSpeed()) * 0.5f, 0.0f, 1.0f), false, steer);
        rig.world.step();
        const float off = std::fabs(glm::length(glm::vec3(p.x, 0.0f, p.z) - centre) - kRadius);
        if (off > 4.0f || rig.tractor->transform().up().y < 0.5f) break; // it slid off the circle or over
        const float lateral =
            glm::length(rig.tractorBody->velocity()) * std::fabs(rig.tractorBody->angularVelocity().y) / 9.81f;
        held = off < 2.0f ? held + 0.02f : 0.0f;
        if (held > 1.0f) figures.limit = std::max(figures.limit, lateral);
        const bool lifted = std::any_of(wheels.begin(), wheels.end(), [](const wheels::WheelController* w) { return w->isFullyExtended(); });
        if (lifted && figures.liftAt == 0.0f) figures.liftAt = lateral;
    }
    return figures;
}

} // namespace game::testing
