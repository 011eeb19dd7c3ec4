#pragma once

namespace engine {

// Code that takes part in every substep of the physics world, such as raycast wheels
// (PhysicsWorld::addAction). In each substep the world calls, after gravity and the bodies'
// forces are in and before Bullet solves contacts and joints: beginSubstep of every action,
// then solveSubstep of every action kSolverPasses times (impulses that settle together
// converge over the passes), then endSubstep of every action. Actions are called in the
// order they were added. They may read and push bodies and cast rays; they must not add or
// remove anything from the world. A call that throws is logged, and that action sits out the
// rest of the fixed step while the others and the bodies go on.
class PhysicsAction {
public:
    static constexpr int kSolverPasses = 4;

    virtual ~PhysicsAction() = default;
    virtual void beginSubstep(float seconds) = 0;
    virtual void solveSubstep(float seconds) { (void)seconds; }
    virtual void endSubstep(float seconds) { (void)seconds; }
    // Once per fixed step, after the body poses have been written to the transforms.
    virtual void afterStep() {}
};

} // namespace engine
