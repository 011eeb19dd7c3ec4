/*
 * Swaps the posted work out under the lock and runs it with the lock released, so work may post
 * more without a deadlock.
 */
#include "engine/loop/MainThreadQueue.h"

#include "engine/loop/CallbackGuard.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(pending_);
    }
    for (auto& work : ready) CallbackGuard::run("the main-thread queue", "posted work", work);
}

} // namespace engine
