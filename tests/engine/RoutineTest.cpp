// Routines and delayed calls on scaled game time.
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestWorld.h"
#include "engine/routine/Scheduler.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks when suspended routines and delayed calls resume while a world is stepped by hand in
// frames of 0.1 s. A test takes a Waiter from the fixture, queues work with startRoutine or
// invoke, moves time on with world.step and compares the counters. Waiter raises steps once before
// its wait and once after it, so for a single routine 1 means still waiting and 2 means finished.
// Delays run on game time, so the time scale decides how far a frame brings them.
class Waiter : public Component {
public:
    int steps = 0;
    int calls = 0;
    float resumedAt = -1.0f;

    Routine waitThenCount(float delay) {
        ++steps;
        co_await seconds(delay);
        resumedAt = Time::time();
        ++steps;
    }
    void Count() { ++calls; }
};

class RoutineTest : public ::testing::Test {
protected:
    // Asks for an empty scene on each call, so a test calls it once and keeps the reference.
    Waiter& waiter() {
        Scene& scene = world.emptyScene();
        return scene.createObject("W").addComponent<Waiter>();
    }
    TestWorld world{TestWorld::Options{{}, 0.1f, 0.02f, 1, {}}};
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenResumesWhenDue) {
    Waiter& w = waiter();
    // Due at 0.35 s, between the frame ends 0.3 and 0.4, so it resumes at 0.4 and not at the exact
    // delay.
    w.startRoutine(w.waitThenCount(0.35f));
    EXPECT_EQ(w.steps, 1);
    world.step(3); // 0.3 s
    EXPECT_EQ(w.steps, 1);
    world.step(1); // 0.4 s
    EXPECT_EQ(w.steps, 2);
    EXPECT_NEAR(w.resumedAt, 0.4f, 1e-4f);
    EXPECT_EQ(world.engine().scheduler().routineCount(), 0u) << "finished routines are dropped";
}

TEST_F(RoutineTest, ZeroWaitResumesNextFrameNotSameFrame) {
    struct SameFrame : Component {
        Routine* pending = nullptr;
        int steps = 0;
        Routine zero() {
            co_await seconds(0.0f);
            ++steps;
        }
        void update() override {
            // The frame check starts the routine once, from inside a running frame; without it a
            // new one would start on each update.
            if (Time::frameCount() == 1) startRoutine(zero());
        }
    };
    Scene& scene = world.emptyScene();
    auto& c = scene.createObject("S").addComponent<SameFrame>();
    world.step();
    EXPECT_EQ(c.steps, 0) << "the routine pass of the starting frame must not resume it";
    world.step();
    EXPECT_EQ(c.steps, 1);
}

TEST_F(RoutineTest, NothingComesDueWhileTimeScaleIsZero) {
    Waiter& w = waiter();
    w.startRoutine(w.waitThenCount(0.0f));
    w.invoke(&Waiter::Count, 0.0f);
    Time::timeScale(0.0f);
    world.step(1);
    EXPECT_EQ(w.steps, 2) << "a zero wait needs no game time, only the next frame";
    EXPECT_EQ(w.calls, 1);

    w.startRoutine(w.waitThenCount(0.5f));
    w.invoke(&Waiter::Count, 0.5f);
    world.step(50);
    // Two steps come from the first routine and one from the second, which ran up to its wait when
    // started.
    EXPECT_EQ(w.steps, 3);
    EXPECT_EQ(w.calls, 1);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);

    Time::timeScale(1.0f);
    world.step(6);
    EXPECT_EQ(w.steps, 4);
    EXPECT_EQ(w.calls, 2);
}

TEST_F(RoutineTest, HalfTimeScaleHalvesProgress) {
    Waiter& w = waiter();
    Time::timeScale(0.5f);
    w.invoke(&Waiter::Count, 0.48f);
    // At half scale a frame adds 0.05 s: 0.45 after nine and 0.50 after ten, so a delay of 0.48
    // falls due on the tenth.
    world.step(9); // 0.45 s of game time
    EXPECT_EQ(w.calls, 0);
    world.step(1);
    EXPECT_EQ(w.calls, 1);
}

TEST_F(RoutineTest, WorkOfRemovedComponentIsDropped) {
    Waiter& w = waiter();
    // Taken while the component still lives, so that it can be asked after the destroy, when w
    // must no longer be used.
    Ref<Waiter> ref = w;
    w.startRoutine(w.waitThenCount(0.1f));
    w.invoke(&Waiter::Count, 0.1f);
    Engine::current().destroy(w.sceneObject());
    world.step(5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);
    EXPECT_EQ(world.engine().scheduler().callCount(), 0u);
}

TEST_F(RoutineTest, StopAndCancelEndPendingWork) {
    Waiter& w = waiter();
    w.startRoutine(w.waitThenCount(0.1f));
    w.invoke(&Waiter::Count, 0.1f);
    w.stopAllRoutines();
    w.cancelInvokes();
    world.step(5);
    // The part before the wait ran at the start, and stopping does not undo it.
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(w.calls, 0);
}

TEST_F(RoutineTest, WaitUntilPollsFromNextFrame) {
    struct Poller : Component {
        bool flag = false;
        bool done = false;
        Routine run() {
            co_await waitUntil([this] { return flag; });
            done = true;
        }
    };
    Scene& scene = world.emptyScene();
    auto& p = scene.createObject("P").addComponent<Poller>();
    p.startRoutine(p.run());
    world.step(3);
    EXPECT_FALSE(p.done);
    p.flag = true;
    world.step();
    EXPECT_TRUE(p.done);
}

} // namespace
