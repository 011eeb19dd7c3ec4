// Removing and adding objects and components from inside their own callbacks, and faults
// thrown by game code: each must complete safely (these run under AddressSanitizer too).
#include "engine/loop/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Drives components that remove objects, add components or throw while the engine is in the middle
// of calling them. A Scripted takes its behaviour from the global nextScript when it is
// constructed and notes each callback in the shared journal before acting on it, while a Bystander
// just takes notes. The parameterised suite removes an object or component from within different
// callbacks; the later tests look at neighbours, children, teardown and exceptions, reading faults
// from the world's log trace. Both globals carry over between tests, so the fixture resets them.
std::vector<std::string> journal;

// What a Scripted component does in each callback; set before addComponent, because awake
// runs inside it.
struct Script {
    // Each action starts empty and run skips empty ones, so a test names just the callbacks it
    // needs, as in {.update = destroySelf}.
    std::function<void(Component&)> awake{}, onEnable{}, start{}, update{}, onDisable{}, onDestroy{};
};
Script nextScript;

class Scripted : public Component {
public:
    // Copied at construction, so nextScript must be set beforehand, and changing it later does not
    // affect components that already exist.
    Script script = nextScript;

    void awake() override { run("awake", script.awake); }
    void onEnable() override { run("onEnable", script.onEnable); }
    void start() override { run("start", script.start); }
    void update() override { run("update", script.update); }
    void onDisable() override { run("onDisable", script.onDisable); }
    void onDestroy() override { run("onDestroy", script.onDestroy); }

private:
    void run(const char* callback, const std::function<void(Component&)>& action) {
        // Noted before the action, because the action may destroy this component or its object.
        // For the same reason nothing here may touch the component after the action returns.
        journal.push_back(sceneObject().name() + "." + callback);
        if (action) action(*this);
    }
};

// Hears everything but does nothing: shows which callbacks a neighbour still gets.
class Bystander : public Component {
public:
    void awake() override { journal.push_back("bystander.awake"); }
    void onDestroy() override { journal.push_back("bystander.onDestroy"); }
};

class RemovalDuringCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        nextScript = {};
    }
    // A script's lambdas can capture Refs into the world; this lets go of them while the world
    // still exists.
    void TearDown() override { nextScript = {}; }

    // Sets the script and adds the component in one step, so the two cannot get out of order. A
    // script that removes the component in awake or onEnable may have done so before this returns;
    // callers that need the result afterwards should hold it in a Ref, as the suite below does.
    Scripted& scripted(SceneObject& object, Script script) {
        nextScript = std::move(script);
        return object.addComponent<Scripted>();
    }
    // Looks for a part of the text in the trace's log entries, so a test can match the words it
    // cares about and ignore the rest of the line.
    bool logged(const std::string& text) const {
        for (const auto& e : world.trace("log"))
            if (e["text"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }

    TestWorld world;
};

void destroyOwnObject(Component& c) { Engine::current().destroyImmediate(c.sceneObject()); }
void destroySelf(Component& c) { Engine::current().destroyImmediate(c); }

struct RemovalCase {
    const char* name;
    Script script;
    // Created inactive, then activated: awake and onEnable run inside setActive.
    bool activateLater;
};

class RemovalFromOwnCallback : public RemovalDuringCallbacksTest,
                               public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalFromOwnCallback, CompletesAfterTheCallbackAndFreesSafely) {
    Scene& scene = world.emptyScene();
    SceneObject& object = scene.createObject("O");
    SceneObject& child = scene.createObject("Child", &object);
    child.addComponent<Bystander>();
    if (GetParam().activateLater) object.setActive(false);
    // For the cases that remove in awake or onEnable without later activation, the removal has
    // already happened inside this call, and the Ref is made from a component that is gone.
    Ref<Component> component(scripted(object, GetParam().script));
    const Ref<SceneObject> objectRef(object);
    if (GetParam().activateLater) object.setActive(true);
    // The start and update cases need frames to reach their callback; the others have removed
    // their target by now.
    world.step(2);

    EXPECT_FALSE(component) << "the removed component reads as gone";
    const auto& j = journal;
    EXPECT_NE(std::find(j.begin(), j.end(), "O.onDestroy"), j.end());
    // Runs on after the removal, so that a teardown repeated in a later frame would show up as a
    // count of 2.
    world.step(2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "O.onDestroy"), 1) << "torn down exactly once";
    EXPECT_FALSE(logged("failed")) << "no callback failed";
    (void)objectRef;
}

// The cases pair what is destroyed, the whole object or just the component, with the callback that
// does it. In the name function the outer param is gtest's TestParamInfo and its param member is
// the case; gtest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalFromOwnCallback,
    ::testing::Values(RemovalCase{"ObjectInAwake", {.awake = destroyOwnObject}, false},
                      RemovalCase{"ObjectInOnEnable", {.onEnable = destroyOwnObject}, false},
                      RemovalCase{"ObjectInAwakeOnActivation", {.awake = destroyOwnObject}, true},
                      RemovalCase{"ObjectInOnEnableOnActivation", {.onEnable = destroyOwnObject}, true},
                      RemovalCase{"ObjectInStart", {.start = destroyOwnObject}, false},
                      RemovalCase{"ObjectInUpdate", {.update = destroyOwnObject}, false},
                      RemovalCase{"ComponentInAwake", {.awake = destroySelf}, false},
                      RemovalCase{"ComponentInOnEnable", {.onEnable = destroySelf}, true},
                      RemovalCase{"ComponentInUpdate", {.update = destroySelf}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RemovalDuringCallbacksTest, ObjectRemovedInAwakeWakesNoOtherComponentAndItsChildrenGoToo) {
    Scene& scene = world.emptyScene();
    SceneObject& object = scene.createObject("O");
    object.setActive(false);
    scene.createObject("Child", &object).addComponent<Bystander>();
    // Added ahead of the Bystander, so on activation its awake runs first and removes the object
    // before the neighbour's turn.
    scripted(object, {.awake = destroyOwnObject});
    object.addComponent<Bystander>();
    journal.clear();
    const Ref<SceneObject> objectRef(object);
    object.setActive(true);

    EXPECT_FALSE(objectRef) << "every Ref empties before destroyImmediate returns";
    EXPECT_EQ(journal, (std::vector<std::string>{"O.awake", "O.onDestroy"}))
        << "neither the neighbour nor the child woke, so neither hears onDestroy";
    // Counts the child as well: zero shows that it went together with its parent.
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(scene.find("O"), nullptr);
}

TEST_F(RemovalDuringCallbacksTest, AddingAComponentDuringTeardownIsRefusedAndTeardownCompletes) {
    Scene& scene = world.emptyScene();
    SceneObject& object = scene.createObject("O");
    // Tries to grow the object while it is being torn down. One component does this from onDisable
    // and another from onDestroy, so both stages are tried; the third has no actions and shows
    // that teardown carries on past them.
    const auto addBystander = [](Component& c) { c.sceneObject().addComponent<Bystander>(); };
    scripted(object, {.onDisable = addBystander});
    scripted(object, {.onDestroy = addBystander});
    scripted(object, {});
    journal.clear();
    world.engine().destroyImmediate(object);

    EXPECT_EQ(std::count(journal.begin(), journal.end(), "O.onDestroy"), 3) << "every component was torn down";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "bystander.awake"), 0);
    EXPECT_TRUE(logged("while it is being removed"));
}

TEST_F(RemovalDuringCallbacksTest, AComponentThatRemovesItsObjectAndThrowsIsReportedByName) {
    Scene& scene = world.emptyScene();
    scripted(scene.createObject("Doomed"), {.update = [](Component& c) {
                 destroyOwnObject(c);
                 throw std::runtime_error("after removing itself");
             }});
    world.step(2);
    // The object is already destroyed when the exception leaves update, so its name has to be
    // still available for the report, which marks it "(removed)".
    EXPECT_TRUE(logged("update of Component on Doomed (removed) failed: after removing itself"));
}

TEST_F(RemovalDuringCallbacksTest, RemovingAnotherObjectMidFrameSkipsItsLaterCallbacks) {
    Scene& scene = world.emptyScene();
    // Created before the killer but given its component after it: the order in which components
    // are added is what puts the killer's update first.
    SceneObject& victim = scene.createObject("Victim");
    const Ref<SceneObject> victimRef(victim);
    // Listed first, so it runs its update before the victim's in the same pass.
    scripted(scene.createObject("Killer"), {.update = [victimRef](Component&) {
                 // The script asks the Ref on each run, because after the first removal there is
                 // no victim left to destroy.
                 if (SceneObject* v = victimRef.get()) Engine::current().destroyImmediate(*v);
             }});
    scripted(victim, {});
    journal.clear();
    world.step();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Victim.update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Victim.onDestroy"), 1);
}

// --- Faults in routines, delayed calls and wait conditions.

class Faulty : public Component {
public:
    int updates = 0;
    int resumed = 0;
    void update() override { ++updates; }
    // The condition throws as soon as it is checked, so the line after co_await must not be
    // reached; resumed staying at 0 proves it.
    Routine waitForFault() {
        co_await waitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
        ++resumed;
    }
    void Throw() { throw std::runtime_error("delayed call broke"); }
};

TEST_F(RemovalDuringCallbacksTest, AThrowingWaitConditionEndsItsRoutineAndTheFrameGoesOn) {
    Scene& scene = world.emptyScene();
    Faulty& faulty = scene.createObject("F").addComponent<Faulty>();
    faulty.startRoutine(faulty.waitForFault());
    // With no delay the call falls due within the frames stepped below, where its exception has to
    // be caught and logged instead of ending the test.
    faulty.invoke(&Faulty::Throw, 0.0f);
    world.step(5);

    EXPECT_TRUE(logged("waitUntil condition of Component on F failed: condition broke"));
    EXPECT_TRUE(logged("delayed call of Component on F failed: delayed call broke"));
    EXPECT_EQ(faulty.resumed, 0);
    // Five steps give five updates: neither fault may cost the component a frame, not even the one
    // it was thrown in.
    EXPECT_EQ(faulty.updates, 5) << "every frame ran on";
    EXPECT_EQ(world.engine().scheduler().routineCount(), 0u) << "the broken routine ended";
}

} // namespace
