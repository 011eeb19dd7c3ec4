// Trigger and collision entries reported by a (fake) physics back end reach the right
// components with the engine's rules.
#include "engine/physics/Collision.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> heard;

// Notes "<own object>:<other object>" for every entry; may act on the first one it hears.
class Listener : public Component {
public:
    std::function<void()> onFirst;
    Collision lastCollision;

    void onTriggerEnter(SceneObject& other) override { hear(other.name()); }
    void onCollisionEnter(const Collision& collision) override {
        lastCollision = collision;
        hear(collision.other->name());
    }

private:
    void hear(const std::string& other) {
        heard.push_back(sceneObject().name() + ":" + other);
        if (auto first = std::exchange(onFirst, nullptr)) first();
    }
};

// A vehicle: the body on the root, a wheel collider below it; a line: one trigger collider.
class ContactDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        Scene& scene = world.emptyScene();
        car = &scene.createObject("Car");
        wheel = &scene.createObject("Wheel", car);
        line = &scene.createObject("Line");
        wall = &scene.createObject("Wall");
        for (SceneObject* o : {car, wheel, line, wall}) o->addComponent<Listener>();
    }
    TriggerEntry wheelCrossesLine() const { return {{wheel, car}, {line, line}}; }

public:
    TestWorld world;
    SceneObject* car = nullptr;
    SceneObject* wheel = nullptr;
    SceneObject* line = nullptr;
    SceneObject* wall = nullptr;
};

TEST_F(ContactDispatchTest, TriggerGoesToBothCollidersAndTheBodyNamingTheOtherCollider) {
    const std::vector<TriggerEntry> entries{wheelCrossesLine()};
    ContactDispatch::triggers(entries);
    EXPECT_EQ(heard, (std::vector<std::string>{"Wheel:Line", "Car:Line", "Line:Wheel"}));
}

TEST_F(ContactDispatchTest, EachPartOfAVehicleIsItsOwnEntry) {
    const std::vector<TriggerEntry> entries{wheelCrossesLine(), {{car, car}, {line, line}}};
    ContactDispatch::triggers(entries);
    EXPECT_EQ(heard, (std::vector<std::string>{"Wheel:Line", "Car:Line", "Line:Wheel", "Car:Line", "Line:Car"}));
}

TEST_F(ContactDispatchTest, TargetSwitchedOffOrRemovedEarlierInTheDispatchIsDropped) {
    struct Case {
        const char* name;
        std::function<void(ContactDispatchTest&)> act;
        std::vector<std::string> expected;
        // A second listener on the wheel, after the one that acts: it hears only while the
        // wheel can still hear.
        bool secondWheelListener = false;
    };
    const std::vector<Case> cases{
        {"deactivated", [](ContactDispatchTest& t) { t.line->setActive(false); }, {"Wheel:Line", "Car:Line"}},
        // Nobody can be told of a collider that is gone.
        {"removed", [](ContactDispatchTest& t) { Engine::current().destroyImmediate(*t.line); }, {"Wheel:Line"}},
        // Due for removal at the end of the frame, the line hears nothing more; it is still
        // there to be named.
        {"removed at the end of the frame", [](ContactDispatchTest& t) { Engine::current().destroy(*t.line); },
         {"Wheel:Line", "Car:Line"}},
        // The body still hears it; the line cannot be told of a collider that is gone.
        {"other collider removed", [](ContactDispatchTest& t) { Engine::current().destroyImmediate(*t.wheel); },
         {"Wheel:Line", "Car:Line"}},
        // The wheel's own later listener is dropped as soon as the wheel is due for removal.
        {"own object removed at the end of the frame", [](ContactDispatchTest& t) { Engine::current().destroy(*t.wheel); },
         {"Wheel:Line", "Car:Line", "Line:Wheel"}, true},
        {"own object removed", [](ContactDispatchTest& t) { Engine::current().destroyImmediate(*t.wheel); },
         {"Wheel:Line", "Car:Line"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.secondWheelListener) wheel->addComponent<Listener>();
        wheel->getComponent<Listener>()->onFirst = [this, &c] { c.act(*this); };
        const std::vector<TriggerEntry> entries{wheelCrossesLine()};
        ContactDispatch::triggers(entries);
        EXPECT_EQ(heard, c.expected);
        world.step();
    }
}

TEST_F(ContactDispatchTest, DisabledComponentsAndInactiveObjectsHearNothing) {
    car->getComponent<Listener>()->enabled(false);
    line->setActive(false);
    const std::vector<TriggerEntry> entries{wheelCrossesLine()};
    ContactDispatch::triggers(entries);
    EXPECT_EQ(heard, (std::vector<std::string>{"Wheel:Line"}));
}

TEST_F(ContactDispatchTest, CollisionGoesToBothBodiesSeenFromEachSide) {
    CollisionEntry hit{{wheel, car}, {wall, {}}, {{{1, 2, 3}, {0, 0, -1}}}, {0, 0, 10}};
    const std::vector<CollisionEntry> entries{hit};
    ContactDispatch::collisions(entries);
    EXPECT_EQ(heard, (std::vector<std::string>{"Car:Wall", "Wall:Car"}));

    const Collision& carSide = car->getComponent<Listener>()->lastCollision;
    ASSERT_EQ(carSide.contacts.size(), 1u);
    EXPECT_EQ(carSide.contacts[0].thisCollider, wheel);
    EXPECT_EQ(carSide.contacts[0].otherCollider, wall);
    EXPECT_EQ(carSide.contacts[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(carSide.relativeVelocity, glm::vec3(0, 0, 10));

    const Collision& wallSide = wall->getComponent<Listener>()->lastCollision;
    EXPECT_EQ(wallSide.other, car) << "the other side is named by its body";
    EXPECT_EQ(wallSide.contacts[0].thisCollider, wall);
    EXPECT_EQ(wallSide.contacts[0].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(wallSide.relativeVelocity, glm::vec3(0, 0, -10));
}

} // namespace
