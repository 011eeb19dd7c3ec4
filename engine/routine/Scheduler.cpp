#include "engine/routine/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Game time adds up frame deltas in float; without some slack a wait that should end on a
// frame boundary can slip to the next frame.
constexpr float kTimeSlack = 1e-5f;

bool timeReached(float dueTime) { return Time::time() + kTimeSlack >= dueTime; }

void reportFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::error("routine failed: {}", e.what());
    } catch (...) {
        Log::error("routine failed");
    }
}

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
    running.handle.resume();
    auto& promise = running.handle.promise();
    if (promise.failure) reportFailure(promise.failure);
    return !running.handle.done();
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

bool Scheduler::due(const Routine::promise_type& promise) {
    if (Time::frameCount() < promise.resumeFrame || !timeReached(promise.resumeTime)) return false;
    return !promise.until || promise.until();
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
        auto operation = std::move(c.operation);
        c.life.reset();
        try {
            operation();
        } catch (const std::exception& e) {
            Log::error("delayed call failed: {}", e.what());
        }
    }
    std::erase_if(calls_, [](const Delayed& c) { return c.life.expired(); });
}

void Scheduler::runDueRoutines() {
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Running r = routines_[i];
        if (r.life.expired() || !due(r.handle.promise())) continue;
        if (!resume(r)) routines_[i].life.reset();
    }
    auto finished = std::stable_partition(routines_.begin(), routines_.end(),
                                          [](const Running& r) { return !r.life.expired(); });
    for (auto it = finished; it != routines_.end(); ++it) it->handle.destroy();
    routines_.erase(finished, routines_.end());
}

} // namespace engine
