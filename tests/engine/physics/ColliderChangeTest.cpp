// A collider of a body that changes kind (trigger or solid), size or enabled state while the
// body is in the world: the body takes the collider's new form and no other body notices.
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

using Change = std::function<void(BoxCollider&)>;

const Change toTrigger = [](BoxCollider& c) { c.isTrigger(true); };
const Change toSolid = [](BoxCollider& c) { c.isTrigger(false); };
const Change toDouble = [](BoxCollider& c) { c.size(glm::vec3(2.0f)); };
const Change disable = [](BoxCollider& c) { c.enabled(false); };
const Change enable = [](BoxCollider& c) { c.enabled(true); };

constexpr float kFallsThrough = std::numeric_limits<float>::quiet_NaN();

struct ChangeCase {
    const char* name;
    bool startsAsTrigger;
    std::vector<Change> changes; // one physics step after each
    // Where the body's object comes to rest on the ground, or kFallsThrough when nothing
    // solid is left to hold it.
    float restingHeight;
};

// Where the changed collider sits, and what else the body carries.
struct Placement {
    bool onChild;
    bool siblingTrigger;
};

struct ChangeOfPlacedCollider {
    ChangeCase change;
    Placement placement;
};

// The case's name, for the test's name.
void PrintTo(const ChangeOfPlacedCollider& c, std::ostream* out) {
    *out << c.change.name << (c.placement.onChild ? "_OnAChild" : "_OnTheBodysObject")
         << (c.placement.siblingTrigger ? "_BesideACarriedTrigger" : "");
}

class ColliderChangeTest : public PhysicsTest, public ::testing::WithParamInterface<ChangeOfPlacedCollider> {
protected:
    const ChangeCase& change() const { return GetParam().change; }
    const Placement& placement() const { return GetParam().placement; }

    // A body at rest on the ground with gravity off (its 1 m box centred on the object) until the
    // changes are done; changing is the collider that changes.
    SceneObject& subject() {
        SceneObject& o = scene.createObject("Subject");
        o.transform().position({0.0f, 0.5f, 0.0f});
        SceneObject& holder = placement().onChild ? scene.createObject("Part", &o) : o;
        BoxCollider& collider = holder.addComponent<BoxCollider>();
        collider.isTrigger(change().startsAsTrigger);
        o.addComponent<Rigidbody>().useGravity(false);
        if (placement().siblingTrigger) {
            SceneObject& sensor = scene.createObject("Sensor", &o);
            BoxCollider& volume = sensor.addComponent<BoxCollider>();
            volume.size(glm::vec3(0.5f));
            volume.isTrigger(true);
        }
        changing = &collider;
        return o;
    }

    // True when the collider at path reported entering the ground as a trigger.
    bool enteredGround(const std::string& path) const {
        for (const auto& entry : world.trace("trigger_enter"))
            if ((entry["a"] == path && entry["b"] == "Ground") || (entry["a"] == "Ground" && entry["b"] == path))
                return true;
        return false;
    }

    BoxCollider* changing = nullptr;
};

TEST_P(ColliderChangeTest, TheBodyTakesTheCollidersNewFormAndNoOtherBodyMoves) {
    ground();
    SceneObject& neighbour = box("Neighbour", {5.0f, 0.5f, 0.0f});
    SceneObject& moved = subject();
    BoxCollider& collider = *changing;
    stepSeconds(0.2f);
    for (const Change& act : change().changes) {
        act(collider);
        world.step();
    }
    body(moved).useGravity(true);
    stepSeconds(1.5f);

    EXPECT_LT(glm::length(neighbour.transform().position() - glm::vec3(5.0f, 0.5f, 0.0f)), 0.01f)
        << "the untouched crate still rests where it did";
    const float height = moved.transform().position().y;
    if (std::isnan(change().restingHeight)) {
        EXPECT_LT(height, -2.0f) << "nothing solid is left to hold the body";
    } else {
        EXPECT_NEAR(height, change().restingHeight, 0.02f) << "the body rests on its collider";
    }
    if (collider.isTrigger() && collider.enabled()) {
        EXPECT_TRUE(enteredGround(collider.sceneObject().path())) << "the trigger reports what it enters";
    }
}

std::vector<ChangeOfPlacedCollider> everyChangeInEveryPlacement() {
    const ChangeCase changes[] = {
        {"TriggerToSolid", true, {toSolid}, 0.5f},
        {"SolidToTrigger", false, {toTrigger}, kFallsThrough},
        {"SolidToTriggerAndBack", false, {toTrigger, toSolid}, 0.5f},
        {"TriggerToSolidAndBack", true, {toSolid, toTrigger}, kFallsThrough},
        {"Resized", false, {toDouble}, 1.0f},
        {"ResizedAsATriggerThenSolid", true, {toDouble, toSolid}, 1.0f},
        {"Disabled", false, {disable}, kFallsThrough},
        {"DisabledAndEnabled", false, {disable, enable}, 0.5f},
        {"DisabledAsATriggerEnabledThenSolid", true, {disable, enable, toSolid}, 0.5f},
    };
    const Placement placements[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    std::vector<ChangeOfPlacedCollider> all;
    for (const ChangeCase& c : changes)
        for (const Placement& p : placements) all.push_back({c, p});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Changes, ColliderChangeTest, ::testing::ValuesIn(everyChangeInEveryPlacement()));

} // namespace
