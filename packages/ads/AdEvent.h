#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace packages::ads {

// The handlers of one event of one ad object. Handlers are attached for the object's life
// and never detached; the SDK raises the event on the main thread.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    AdEvent& operator+=(Handler handler) {
        add(std::move(handler));
        return *this;
    }
    bool hasHandlers() const { return !handlers_.empty(); }

    // A handler attached while the event is being raised hears the next raise, not this one.
    void raise(Args... args) const {
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) handlers_[i](args...);
    }

private:
    std::vector<Handler> handlers_;
};

} // namespace packages::ads
