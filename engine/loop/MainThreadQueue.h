#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from other threads (web-request completions, SDK
// callbacks); run at the next frame boundary, in the order posted.
class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Runs everything posted so far (work posted while running waits for the next drain).
    void drain();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

} // namespace engine
