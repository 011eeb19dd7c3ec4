/*
 * Records in the coroutine's promise when it may go on, for Scheduler::readiness to test in later
 * routine passes.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Time.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    auto& promise = handle.promise();
    promise.resumeFrame = Time::frameCount() + 1;
    promise.resumeTime = Time::time() + seconds;
    // The condition of an earlier waitUntil would otherwise still hold back this wait.
    promise.until = nullptr;
}

void WaitUntil::await_suspend(Routine::Handle handle) const {
    auto& promise = handle.promise();
    promise.resumeFrame = Time::frameCount() + 1;
    promise.resumeTime = Time::time();
    promise.until = condition;
}

} // namespace engine
