#pragma once

#include <functional>

namespace packages::ads {

// The SDK as a whole.
class MobileAds {
public:
    // Starts the SDK; onComplete runs on the main thread at the next frame (through the
    // AdNetwork, or the engine's main-thread queue when none runs).
    static void initialize(std::function<void()> onComplete);
};

} // namespace packages::ads
