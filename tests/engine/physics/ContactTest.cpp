// Trigger and collision entries from the physics world, and the layer collision matrix.
#include "PhysicsFixture.h"

#include "engine/physics/Collision.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

// Notes every entry it hears as "<own object>: trigger <other>" or "<own object>: hit <other>".
class Listener : public Component {
public:
    // Shared by all listeners, so that one list shows the order of entries across objects.
    static inline std::vector<std::string> journal;
    // Copies, so that a test can look at contacts and velocities after the stepping is over.
    static inline std::vector<Collision> collisions;
    // Optional; runs after the entry is noted, so whatever it switches off, its own entry is
    // already in the journal.
    std::function<void()> onEntry;

    void onTriggerEnter(SceneObject& other) override {
        journal.push_back(sceneObject().name() + ": trigger " + other.name());
        if (onEntry) onEntry();
    }
    void onCollisionEnter(const Collision& collision) override {
        journal.push_back(sceneObject().name() + ": hit " + collision.other->name());
        collisions.push_back(collision);
        if (onEntry) onEntry();
    }
};

class ContactTest : public PhysicsTest {
protected:
    ContactTest() {
        // The lists are static and outlive a test, so without this the entries of one test would
        // show up in the next.
        Listener::journal.clear();
        Listener::collisions.clear();
    }

    SceneObject& triggerVolume(std::string name, glm::vec3 position, glm::vec3 size) {
        SceneObject& o = scene.createObject(std::move(name));
        o.transform().position(position);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.size(size);
        c.isTrigger(true);
        return o;
    }

    static std::vector<std::string> journal() { return Listener::journal; }
};

// There is no ground here: in 1.5 s the crate falls about 11 m, right through the volume. The
// trigger's side hears first, and the pair makes a single trace entry although two listeners are
// told.
TEST_F(ContactTest, BodyFallingThroughATriggerIsReportedOnceToBothSides) {
    SceneObject& line = triggerVolume("Line", {0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    line.addComponent<Listener>();
    SceneObject& crate = box("Crate", {0.0f, 2.0f, 0.0f}, glm::vec3(0.5f));
    crate.addComponent<Listener>();
    stepSeconds(1.5f);
    EXPECT_LT(crate.transform().position().y, -2.0f) << "a trigger stops nothing";
    EXPECT_EQ(journal(), (std::vector<std::string>{"Line: trigger Crate", "Crate: trigger Line"}));
    const auto traced = world.trace("trigger_enter");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["a"], "Line");
    EXPECT_EQ(traced[0]["b"], "Crate");
}

TEST_F(ContactTest, EachColliderOfABodyIsItsOwnTriggerEntryAndTheBodyHearsThemAll) {
    triggerVolume("Line", {0.0f, 0.0f, 0.0f}, {6.0f, 0.5f, 6.0f}).addComponent<Listener>();
    SceneObject& van = box("Van", {0.0f, 3.0f, 0.0f});
    van.addComponent<Listener>();
    SceneObject& cab = scene.createObject("Cab", &van);
    // The cab rides 1 m above the van's origin, so it reaches the line clearly later and the order
    // of the entries is fixed.
    cab.transform().localPosition({0.0f, 1.0f, 0.0f});
    cab.addComponent<BoxCollider>();
    stepSeconds(1.5f);
    // The van's own collider meets the line first, the cab's one above it later.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Line: trigger Van", "Van: trigger Line", "Line: trigger Cab",
                                                   "Van: trigger Line"}));
}

TEST_F(ContactTest, TriggerCarriedByABodyReportsStaticVolumesButNotItsOwnBody) {
    triggerVolume("Connector", {3.0f, 0.5f, 0.0f}, glm::vec3(1.0f)).addComponent<Listener>();
    SceneObject& tractor = box("Tractor", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 100.0f);
    body(tractor).useGravity(false);
    SceneObject& pin = scene.createObject("Pin", &tractor);
    // With a radius of 0.2 the pin lies wholly inside the tractor's 1 m box, so it overlaps its
    // own body from the first step on.
    pin.transform().localPosition({0.0f, 0.2f, 0.0f});
    SphereCollider& pinBall = pin.addComponent<SphereCollider>();
    pinBall.radius(0.2f);
    pinBall.isTrigger(true);
    pin.addComponent<Listener>();
    stepSeconds(0.5f);
    EXPECT_EQ(journal(), (std::vector<std::string>{})) << "the pin overlaps its own body only";
    body(tractor).velocity({3.0f, 0.0f, 0.0f});
    stepSeconds(1.0f);
    // The tractor's box reaches the volume first, then the pin.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Connector: trigger Tractor", "Connector: trigger Pin",
                                                   "Pin: trigger Connector"}));
}

TEST_F(ContactTest, CollisionReportsContactsSeenFromEachSideAndTheImpactSpeed) {
    ground().addComponent<Listener>();
    SceneObject& crate = box("Crate", {0.0f, 5.0f + 0.5f, 0.0f});
    crate.addComponent<Listener>();
    stepSeconds(2.0f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Ground: hit Crate", "Crate: hit Ground"}));
    // The journal above fixes the order, ground first and crate second, which the two indices
    // below depend on.
    ASSERT_EQ(Listener::collisions.size(), 2u);
    const Collision& seenByGround = Listener::collisions[0];
    const Collision& seenByCrate = Listener::collisions[1];
    ASSERT_FALSE(seenByCrate.contacts.empty());
    EXPECT_EQ(seenByCrate.contacts[0].thisCollider, &crate);
    EXPECT_EQ(seenByCrate.contacts[0].otherCollider->name(), "Ground");
    EXPECT_NEAR(seenByCrate.contacts[0].normal.y, 1.0f, 1e-3f) << "the normal pushes the crate out of the ground";
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(seenByCrate.contacts[0].point.y, 0.0f, 0.05f);
    // Falling 5 m: about 9.9 m/s at impact.
    EXPECT_NEAR(glm::length(seenByCrate.relativeVelocity), std::sqrt(2.0f * 9.81f * 5.0f), 0.3f);
    // One impact seen from two sides: the velocities must be exact opposites, just as the normals
    // are.
    EXPECT_EQ(seenByCrate.relativeVelocity, -seenByGround.relativeVelocity);
}

TEST_F(ContactTest, RestingContactIsReportedOnceAndAgainOnlyAfterItLeft) {
    ground().addComponent<Listener>();
    SceneObject& crate = box("Crate", {0.0f, 1.0f, 0.0f});
    stepSeconds(3.0f);
    EXPECT_EQ(journal().size(), 1u) << "resting on the ground is one entry";
    // The jump upwards ends the contact, so the second landing counts as a new one. Only the
    // ground listens, which makes one line per landing.
    crate.transform().position({0.0f, 3.0f, 0.0f});
    stepSeconds(2.0f);
    EXPECT_EQ(journal().size(), 2u) << "lifted off and landing again is a new entry";
}

// A pair is told to both sides in turn, so B can be switched off between the start of the dispatch
// and its own turn. The line still hears of B, but "B: trigger Line" is missing, and the trace
// keeps both pairs.
TEST_F(ContactTest, AnEntryWhoseTargetWasSwitchedOffEarlierInTheSameDispatchIsDropped) {
    SceneObject& line = triggerVolume("Line", {0.0f, 0.0f, 0.0f}, {8.0f, 0.5f, 8.0f});
    box("A", {-2.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
    SceneObject& second = box("B", {2.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
    second.addComponent<Listener>();
    // Both boxes reach the line in the same step; the first entry switches B off.
    line.addComponent<Listener>().onEntry = [&] { second.setActive(false); };
    stepSeconds(1.0f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Line: trigger A", "Line: trigger B"}));
    EXPECT_TRUE(world.trace("trigger_enter").size() == 2u);
}

TEST_F(ContactTest, RemovedOrDisabledCollidersLeaveTheWorldAtOnce) {
    SceneObject& floor = ground();
    SceneObject& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    crate.addComponent<Listener>();
    stepSeconds(1.0f);
    // Drops the entry of the crate resting on the floor, so that the check at the end sees just
    // what comes after the floor is gone.
    Listener::journal.clear();
    floor.getComponent<BoxCollider>()->enabled(false);
    // No step lies between switching the collider off and the ray, so the change cannot wait for
    // the next one.
    EXPECT_FALSE(physics.raycast({0.0f, -0.2f, 5.0f}, {0.0f, 0.0f, -1.0f})) << "the ground is gone for ray casts at once";
    // A crate at rest may be asleep, and a sleeping body would hang in the air even with its floor
    // gone.
    body(crate).WakeUp();
    stepSeconds(0.5f);
    EXPECT_LT(crate.transform().position().y, -0.5f) << "and the crate falls";
    world.engine().destroyImmediate(crate);
    // Stepping on after the crate is destroyed shows that its former contacts bring no late
    // entries.
    stepSeconds(0.2f);
    EXPECT_TRUE(journal().empty());
}

TEST_F(ContactTest, IgnoredLayerPairsPassThroughEachOther) {
    SceneObject& floor = ground();
    floor.layer(9);
    SceneObject& ghost = box("Ghost", {-2.0f, 1.0f, 0.0f});
    ghost.layer(8);
    SceneObject& crate = box("Crate", {2.0f, 1.0f, 0.0f});
    physics.ignoreLayerCollision(8, 9);
    // Asked with the layers swapped: the setting holds for the pair, whichever layer is named
    // first.
    EXPECT_TRUE(physics.getIgnoreLayerCollision(9, 8));
    stepSeconds(1.0f);
    EXPECT_LT(ghost.transform().position().y, -1.0f);
    // The crate kept its first layer, so the same floor that lets the ghost through still holds
    // it.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    // An object moved to another layer collides by its new one.
    crate.layer(8);
    // The crate lies at rest on the floor, so it is woken to make sure that the new layer takes
    // effect on its contact.
    body(crate).WakeUp();
    stepSeconds(1.0f);
    EXPECT_LT(crate.transform().position().y, -1.0f);
}

} // namespace
