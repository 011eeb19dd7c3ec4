#include "engine/routine/Scheduler.h"

#include "engine/loop/CallbackGuard.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace engine {
namespace {

// Game time adds up frame deltas in float; without some slack a wait that should end on a
// frame boundary can slip to the next frame.
constexpr float kTimeSlack = 1e-5f;

bool timeReached(float dueTime) { return Time::time() + kTimeSlack >= dueTime; }

} // namespace

Scheduler::~Scheduler() {
    for (auto& r : routines_) r.handle.destroy();
}

void Scheduler::start(Component& owner, Routine routine) {
    Running running{&owner, owner.lifeToken(), routine.release()};
    if (!running.handle) return;
    if (resume(running)) {
        routines_.push_back(running);
    } else {
        running.handle.destroy();
    }
}

bool Scheduler::resume(const Running& running) {
    const bool ok = CallbackGuard::run(*running.owner, "routine", [&running] {
        running.handle.resume();
        // What the routine threw ends it; the guard reports it with the component.
        if (auto failure = std::exchange(running.handle.promise().failure, nullptr)) std::rethrow_exception(failure);
    });
    return ok && !running.handle.done();
}

void Scheduler::call(Component& owner, std::function<void()> operation, float delay) {
    calls_.push_back(Delayed{&owner, owner.lifeToken(), std::move(operation), Time::frameCount() + 1,
                             Time::time() + delay});
}

void Scheduler::stopRoutines(const Component& owner) {
    // Only mark them: the routine asking may be one of them and is still running.
    for (auto& r : routines_)
        if (r.owner == &owner) r.life.reset();
}

void Scheduler::cancelCalls(const Component& owner) {
    for (auto& c : calls_)
        if (c.owner == &owner) c.life.reset();
}

Scheduler::Readiness Scheduler::readiness(const Running& running) {
    const auto& promise = running.handle.promise();
    if (Time::frameCount() < promise.resumeFrame || !timeReached(promise.resumeTime)) return Readiness::Waiting;
    if (!promise.until) return Readiness::Due;
    bool holds = false;
    if (!CallbackGuard::run(*running.owner, "waitUntil condition", [&] { holds = promise.until(); }))
        return Readiness::Failed;
    return holds ? Readiness::Due : Readiness::Waiting;
}

void Scheduler::runDue() {
    runDueCalls();
    runDueRoutines();
}

void Scheduler::runDueCalls() {
    // Calls scheduled while running these wait for a later frame, so take the list as it is.
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Delayed& c = calls_[i];
        if (c.life.expired() || Time::frameCount() < c.dueFrame || !timeReached(c.dueTime)) continue;
        // The call may schedule more, which moves calls_: take what it needs first.
        auto operation = std::move(c.operation);
        const Component& owner = *c.owner;
        c.life.reset();
        CallbackGuard::run(owner, "delayed call", operation);
    }
    std::erase_if(calls_, [](const Delayed& c) { return c.life.expired(); });
}

void Scheduler::runDueRoutines() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running r = routines_[i];
        if (r.life.expired()) continue;
        const Readiness ready = readiness(r);
        if (ready == Readiness::Waiting) continue;
        if (ready == Readiness::Failed || !resume(r)) routines_[i].life.reset();
    }
    auto finished = std::stable_partition(routines_.begin(), routines_.end(),
                                          [](const Running& r) { return !r.life.expired(); });
    for (auto it = finished; it != routines_.end(); ++it) it->handle.destroy();
    routines_.erase(finished, routines_.end());
}

} // namespace engine
