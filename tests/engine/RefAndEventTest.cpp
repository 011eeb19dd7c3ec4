// Checked references and static events.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Checks that a Ref reads as empty once its target is destroyed, and that an event reaches just
// those listeners that are still attached and alive. The event and the free function's list of
// calls are globals, so the fixture clears both before a test and the event again after it.
// Listener keeps what it hears in one list, with the sign telling its two handlers apart, so one
// comparison shows who was called and in what order.
Event<int> numberEvent;
std::vector<int> freeCalls;
void freeListener(int n) { freeCalls.push_back(n); }

class Listener : public Component {
public:
    std::vector<int> heard;
    void onNumber(int n) { heard.push_back(n); }
    void onOther(int n) { heard.push_back(-n); }
};

class RefAndEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        numberEvent.clear();
        freeCalls.clear();
    }
    // The event outlives the fixture's world, so leftover listeners are dropped here, before the
    // world and its components are destroyed.
    void TearDown() override { numberEvent.clear(); }
    Listener& listener(const char* name) { return scene.createObject(name).addComponent<Listener>(); }

    TestWorld world;
    // Must stay below world: members are initialised in the order of declaration, and this one
    // calls into it.
    Scene& scene = world.emptyScene();
};

TEST_F(RefAndEventTest, RefReadsEmptyOnceTargetIsDestroyed) {
    SceneObject& object = scene.createObject("A");
    Listener& component = object.addComponent<Listener>();
    Ref<SceneObject> objectRef = object;
    Ref<Listener> componentRef = component;
    Ref<Component> baseRef = componentRef;
    EXPECT_TRUE(objectRef && componentRef && baseRef);
    EXPECT_EQ(baseRef.get(), &component);

    world.engine().destroyImmediate(object);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(componentRef, nullptr);
    // Using an empty Ref throws instead of following a dead pointer, and a Ref that was never set
    // behaves the same way.
    EXPECT_THROW(componentRef->onNumber(1), MissingReferenceError);
    EXPECT_THROW(Ref<Listener>()->onNumber(1), MissingReferenceError);
}

TEST_F(RefAndEventTest, RemovingOneComponentLeavesTheObject) {
    SceneObject& object = scene.createObject("A");
    Ref<Listener> first = object.addComponent<Listener>();
    Ref<Listener> second = object.addComponent<Listener>();
    world.engine().destroy(*first);
    EXPECT_TRUE(first) << "removal waits for the end of the frame";
    world.step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // Lookup by type now has to pass over the removed component and find the second.
    EXPECT_EQ(object.getComponent<Listener>(), second.get());
}

TEST_F(RefAndEventTest, DetachMatchesOwnerAndHandlerAndDuplicatesCount) {
    Listener& a = listener("A");
    Listener& b = listener("B");
    numberEvent.attach(&a, &Listener::onNumber);
    numberEvent.attach(&a, &Listener::onNumber);
    numberEvent.attach(&a, &Listener::onOther);
    numberEvent.attach(&b, &Listener::onNumber);
    numberEvent.attach(&freeListener);

    numberEvent.detach(&a, &Listener::onNumber); // one of the two duplicates
    numberEvent.detach(&b, &Listener::onOther);  // never attached: no effect
    numberEvent.raise(7);
    // Listener a had onNumber twice and onOther once. One detach leaves one of each, so raise(7)
    // gives 7 and then -7, in the order of attaching.
    EXPECT_EQ(a.heard, (std::vector<int>{7, -7}));
    EXPECT_EQ(b.heard, (std::vector<int>{7}));
    EXPECT_EQ(freeCalls, (std::vector<int>{7}));

    numberEvent.detach(&freeListener);
    // The second of the two duplicates needs a detach of its own, or hasListeners would stay true.
    numberEvent.detach(&a, &Listener::onNumber);
    numberEvent.detach(&a, &Listener::onOther);
    numberEvent.detach(&b, &Listener::onNumber);
    EXPECT_FALSE(numberEvent.hasListeners());
}

TEST_F(RefAndEventTest, DestroyedListenerIsSkippedAndDoesNotCount) {
    Listener& gone = listener("Gone");
    Listener& kept = listener("Kept");
    numberEvent.attach(&gone, &Listener::onNumber);
    world.engine().destroyImmediate(gone.sceneObject());
    EXPECT_FALSE(numberEvent.hasListeners());
    numberEvent.raise(1); // must not touch the destroyed listener (ASan would say)

    numberEvent.attach(&kept, &Listener::onNumber);
    numberEvent.raise(2);
    EXPECT_EQ(kept.heard, (std::vector<int>{2}));
}

TEST_F(RefAndEventTest, ListenerDestroyedDuringRaiseIsNotCalled) {
    struct Destroyer : Component {
        Ref<SceneObject> victim;
        void onNumber(int) {
            if (victim) Engine::current().destroyImmediate(*victim);
        }
    };
    auto& destroyer = scene.createObject("D").addComponent<Destroyer>();
    Listener& victim = listener("V");
    Ref<Listener> victimRef = victim;
    destroyer.victim = victim.sceneObject();
    // The destroyer has to be attached first: it then removes the victim while raise is still
    // under way and before the victim's turn.
    numberEvent.attach(&destroyer, &Destroyer::onNumber);
    numberEvent.attach(&victim, &Listener::onNumber);
    numberEvent.raise(3);
    EXPECT_FALSE(victimRef);
}

TEST_F(RefAndEventTest, AttachAndDetachAreSafeAcrossThreads) {
    Listener& a = listener("A");
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Holds the threads until all four exist, so that their attach and detach calls
            // overlap as much as possible.
            while (!go) {
            }
            for (int i = 0; i < 2000; ++i) {
                numberEvent.attach(&a, &Listener::onNumber);
                numberEvent.detach(&a, &Listener::onNumber);
            }
        });
    }
    go = true;
    // Handlers run on this thread, so a.heard is appended to from one thread while the other four
    // change the listener list.
    for (int i = 0; i < 200; ++i) numberEvent.raise(i);
    for (auto& t : threads) t.join();
    // Each of the 4 x 2000 attaches was paired with a detach, so nothing may be left over.
    EXPECT_FALSE(numberEvent.hasListeners());
}

} // namespace
