// The component lifecycle and the order of one frame.
#include "engine/loop/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"
#include "engine/loop/FrameLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks when the engine calls a component's callbacks by having recording components append
// labelled lines to one shared journal, which the tests compare with the expected sequence.
// Activation, enabling and pausing are expected to show in the journal at once, while start, the
// updates and destruction need a world.step(). Tests therefore clear the journal between phases,
// so that a comparison covers only what the latest action caused. Where callbacks are not the
// point, they look at callback lists, the log or the scene tree instead.
std::vector<std::string> journal;
// Label for the next Recorder: awake runs inside addComponent, before the caller could set it.
std::string nextLabel = "r";

// Writes every callback it hears, prefixed with its label.
class Recorder : public Component {
public:
    std::string label = nextLabel;
    bool throwInUpdate = false;

    void awake() override { note("awake"); }
    void start() override {
        note("start");
        // The coroutine waits before its first note, so "routine" is first written in the frame
        // after start.
        startRoutine(tick());
    }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void update() override {
        note("update");
        // Thrown after the note, so a failing update still leaves its line in the journal.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDestroy() override { note("onDestroy"); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }

private:
    void note(const std::string& what) { journal.push_back(label + "." + what); }
    Routine tick() {
        for (;;) {
            co_await nextFrame();
            note("routine");
        }
    }
};

// Overrides nothing: it must cost nothing per frame.
class Idle : public Component {};

// googletest builds a new fixture, and so a new world, for each test; the journal is a global and
// outlives it, hence the clearing in SetUp.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }

    Recorder& recorderOn(SceneObject& object, std::string label) {
        // Must come before addComponent, because the Recorder copies nextLabel while it is being
        // constructed.
        nextLabel = std::move(label);
        return object.addComponent<Recorder>();
    }

    // Fixed step of one frame time so every frame has exactly one physics step.
    TestWorld world{TestWorld::Options{{}, 0.02f, 0.02f, 1, {}}};
};

TEST_F(LifecycleTest, FrameRunsStepsInDocumentedOrder) {
    Scene& scene = world.emptyScene();
    recorderOn(scene.createObject("A"), "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable"}));

    journal.clear();
    world.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"}));

    journal.clear();
    world.step();
    // The routine resumes between update and lateUpdate, and start does not come again.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.fixedUpdate", "a.update", "a.routine", "a.lateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForFirstActivation) {
    Scene& scene = world.emptyScene();
    SceneObject& parent = scene.createObject("Parent");
    // Switched off before the child exists, so the child is inactive through its parent alone and
    // even awake is held back.
    parent.setActive(false);
    SceneObject& child = scene.createObject("Child", &parent);
    recorderOn(child, "c");
    world.step(3);
    EXPECT_TRUE(journal.empty());

    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.onEnable"}));
    journal.clear();
    world.step();
    EXPECT_EQ(journal.front(), "c.start");

    journal.clear();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.onDisable", "c.onEnable"})) << "awake and start run only once";
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNeitherEnabledNorStarted) {
    Scene& scene = world.emptyScene();
    SceneObject& object = scene.createObject("A");
    object.setActive(false);
    auto& r = recorderOn(object, "a");
    // Disabled while the object is still inactive; on an active object onEnable would already have
    // run inside addComponent.
    r.enabled(false);
    object.setActive(true);
    world.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake"}));

    r.enabled(true);
    world.step();
    // The journal was not cleared, so a.awake is still the line from the first phase.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.fixedUpdate", "a.update",
                                                 "a.lateUpdate"}));
}

TEST_F(LifecycleTest, ObjectActivatedDuringFixedStepStartsBeforeItsFirstUpdate) {
    // A component that switches another object on during the physics step.
    struct Switcher : Component {
        Ref<SceneObject> target;
        void fixedUpdate() override {
            if (target) target->setActive(true);
        }
    };
    Scene& scene = world.emptyScene();
    SceneObject& late = scene.createObject("Late");
    late.setActive(false);
    recorderOn(late, "l");
    scene.createObject("Switch").addComponent<Switcher>().target = late;
    world.step();
    // There is no l.fixedUpdate: the frame's single physics step was already running when the
    // object was switched on. Start still comes before update in that same frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"l.awake", "l.onEnable", "l.start", "l.update", "l.lateUpdate"}));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtEndOfFrame) {
    struct Remover : Component {
        Ref<SceneObject> target;
        bool targetAliveAfterRequest = false;
        void update() override {
            // The Ref turns false once its object is destroyed, so later updates return here
            // instead of dereferencing it.
            if (!target) return;
            Engine::current().destroy(*target);
            targetAliveAfterRequest = static_cast<bool>(target);
        }
    };
    Scene& scene = world.emptyScene();
    SceneObject& victim = scene.createObject("Victim");
    recorderOn(scene.createObject("Child", &victim), "c");
    // Refs are taken before the step because the plain reference victim dangles once the object is
    // destroyed.
    Ref<SceneObject> victimRef = victim;
    Ref<Recorder> childRecorder = victim.child(0)->getComponent<Recorder>();
    auto& remover = scene.createObject("Remover").addComponent<Remover>();
    remover.target = victim;

    journal.clear();
    world.step();
    EXPECT_TRUE(remover.targetAliveAfterRequest);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRecorder) << "children go with their parent";
    EXPECT_EQ(journal.back(), "c.onDestroy");
    EXPECT_EQ(journal[journal.size() - 2], "c.onDisable");
    // Of Victim, Child and Remover only the last remains.
    EXPECT_EQ(scene.objectCount(), 1u);
}

TEST_F(LifecycleTest, IdleComponentsAreInNoCallbackList) {
    Scene& scene = world.emptyScene();
    for (int i = 0; i < 100; ++i) scene.createObject("Idle").addComponent<Idle>();
    recorderOn(scene.createObject("Busy"), "b");
    FrameLoop& loop = world.engine().loop();
    // Of 101 components only the one Recorder is listed, and without any frame having run.
    EXPECT_EQ(loop.listed(Callback::Update), 1u);
    EXPECT_EQ(loop.listed(Callback::FixedUpdate), 1u);
    EXPECT_EQ(loop.listed(Callback::LateUpdate), 1u);
}

TEST_F(LifecycleTest, FailingCallbackIsLoggedAndFrameGoesOn) {
    Scene& scene = world.emptyScene();
    // Set after awake but before the first step, so the first update already throws.
    recorderOn(scene.createObject("Bad"), "bad").throwInUpdate = true;
    recorderOn(scene.createObject("Good"), "good");
    world.step();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "good.update"), journal.end());
    bool logged = false;
    // The exception's own text must appear in an error entry; other log entries are ignored.
    for (const auto& e : world.trace("log"))
        if (e["level"] == "error" && e["text"].get<std::string>().find("boom") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(LifecycleTest, ApplicationPauseReachesListeningComponents) {
    Scene& scene = world.emptyScene();
    recorderOn(scene.createObject("A"), "a");
    // Drops awake and onEnable. No frame is stepped, so the pause calls arrive even before start.
    journal.clear();
    world.engine().setApplicationPaused(true);
    world.engine().setApplicationPaused(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.pause", "a.resume"}));
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    Scene& scene = world.emptyScene();
    SceneObject& off = scene.createObject("Off");
    off.setActive(false);
    SceneObject& object = scene.createObject("A");
    recorderOn(object, "a");
    journal.clear();
    object.setParent(&off);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onDisable"}));
    // Two roots became one, since A now hangs under Off; the address check below shows it is the
    // same object and not a copy.
    EXPECT_EQ(scene.roots().size(), 1u);
    EXPECT_EQ(off.child(0), &object);
}

} // namespace
