#pragma once

#include "engine/routine/Routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

// Keeps the running routines and delayed calls of every component and resumes those that
// are due, once per frame after the frame callbacks. Both wait on scaled game time and
// never come due in the frame that scheduled them. Work whose component is gone is dropped.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait, then keeps it for owner.
    void start(Component& owner, Routine routine);
    void call(Component& owner, std::function<void()> operation, float delay);
    void stopRoutines(const Component& owner);
    void cancelCalls(const Component& owner);

    // Runs every delayed call, then every routine, that is due now.
    void runDue();
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t callCount() const { return calls_.size(); }

private:
    struct Running {
        const Component* owner;
        std::weak_ptr<void> life;
        Routine::Handle handle;
    };
    struct Delayed {
        const Component* owner;
        std::weak_ptr<void> life;
        std::function<void()> operation;
        int64_t dueFrame;
        float dueTime;
    };

    enum class Readiness { Waiting, Due, Failed };

    // Resumes the routine; returns false once it has finished or failed (failures are logged).
    static bool resume(const Running& running);
    // Whether the routine's wait is over; a wait condition that throws is logged and ends it.
    static Readiness readiness(const Running& running);
    void runDueCalls();
    void runDueRoutines();

    std::vector<Running> routines_;
    std::vector<Delayed> calls_;
};

} // namespace engine
