// Code that acts in every substep: called in the documented order, and one that throws
// neither stops the step nor the other actions.
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsAction.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using engine::testing::PhysicsTest;

namespace {

// Counts its calls.
class CountingAction : public PhysicsAction {
public:
    int begun = 0;
    int solved = 0;
    int ended = 0;
    int afterSteps = 0;

    void beginSubstep(float) override { ++begun; }
    void solveSubstep(float) override { ++solved; }
    void endSubstep(float) override { ++ended; }
    void afterStep() override { ++afterSteps; }
};

// A component whose action fails at one of its calls, every time.
class FailingAction : public Component, public PhysicsAction {
public:
    std::string failsIn;

    void beginSubstep(float) override { failIf("beginSubstep"); }
    void solveSubstep(float) override { failIf("solveSubstep"); }
    void endSubstep(float) override { failIf("endSubstep"); }
    void afterStep() override { failIf("afterStep"); }

private:
    void failIf(const std::string& call) const {
        // Throws on every matching call, not just the first, so the test also sees how repeated
        // failures are handled. The call's name ends the message.
        if (call == failsIn) throw std::runtime_error("the action broke in " + call);
    }
};

// The parameter names the call that fails.
class PhysicsActionTest : public PhysicsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PhysicsActionTest, AnActionThatThrowsIsReportedAndTheStepGoesOnForEverythingElse) {
    constexpr int kSteps = 10;
    constexpr int kSubsteps = 4; // of 0.005 s in each 0.02 s step
    SceneObject& crate = box("Crate", {0.0f, 10.0f, 0.0f});
    FailingAction& failing = scene.createObject("Broken").addComponent<FailingAction>();
    failing.failsIn = GetParam();
    CountingAction before;
    CountingAction after;
    physics.addAction(before);
    // The failing action sits between two counting ones: if its exception cut the round of calls
    // short, the counts of the action behind it would fall behind.
    physics.addAction(failing);
    physics.addAction(after);

    world.step(kSteps);

    for (const CountingAction* counted : {&before, &after}) {
        EXPECT_EQ(counted->begun, kSteps * kSubsteps);
        // The solve call comes kSolverPasses times in each substep, while begin and end come once,
        // 10 * 4 = 40 times, and afterStep once per step, 10 times.
        EXPECT_EQ(counted->solved, kSteps * kSubsteps * PhysicsAction::kSolverPasses);
        EXPECT_EQ(counted->ended, kSteps * kSubsteps);
        EXPECT_EQ(counted->afterSteps, kSteps);
    }
    // A failing beginSubstep throws 40 times in this run, yet its full message may appear just
    // once in the log.
    EXPECT_EQ(world.logLinesContaining(GetParam() + " of Component on Broken failed: the action broke in"),
              1u)
        << "in full the first time, naming the action's object; the failure report counts the repeats";
    const float seconds = kSteps * kStep;
    // After 0.2 s the drop is 0.5 * 9.81 * 0.04 = 0.196 m. Adding up the fall in 0.005 s substeps
    // gives about 0.005 m more, which the tolerance covers.
    EXPECT_NEAR(crate.transform().position().y, 10.0f - 0.5f * 9.81f * seconds * seconds, 0.01f)
        << "the body fell through every substep";
    // The counters are locals and the physics world outlives them, so they must be taken out
    // before the test returns.
    physics.removeAction(before);
    physics.removeAction(after);
    physics.removeAction(failing);
}

INSTANTIATE_TEST_SUITE_P(Calls, PhysicsActionTest,
                         ::testing::Values("beginSubstep", "solveSubstep", "endSubstep", "afterStep"));

} // namespace
