#include "engine/loop/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>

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
    for (auto& work : ready) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::error("main-thread work failed: {}", e.what());
        }
    }
}

} // namespace engine
