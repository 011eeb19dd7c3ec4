#pragma once

#include "packages/android/AndroidBridge.h"

#include <memory>
#include <optional>
#include <utility>

namespace packages::android {

// A value kept for the life of the running engine's Java bridge, such as Java objects a game
// obtains "once per run": made on first use and made again once the engine (and so the bridge)
// is another one, so a test world never sees the objects of the one before. Without a bridge
// nothing is kept: each use makes it again.
template <class T>
class BridgeScoped {
public:
    template <class Make>
    T& get(Make&& make) {
        const std::shared_ptr<const void> run = AndroidBridge::runToken().lock();
        if (!value_ || !run || run_.owner_before(run) || run.owner_before(run_)) {
            value_.reset(); // the old run's objects go before the new ones are made
            value_.emplace(std::forward<Make>(make)());
            run_ = run;
        }
        return *value_;
    }

private:
    std::weak_ptr<const void> run_;
    std::optional<T> value_;
};

} // namespace packages::android
