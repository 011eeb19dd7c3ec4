#pragma once

#include "engine/core/Trackable.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// A static multicast event. Listeners are attached and detached by the same owner and
// handler (duplicates allowed; detach removes the most recent match). A listener whose
// owner has been destroyed is skipped and pruned, never called. Attach and detach are safe
// from any thread; raising calls the listeners on the raising thread, from a snapshot,
// so a handler may attach or detach freely.
template <class... Args>
class Event {
public:
    // Attaches a member function of a trackable owner (a component, typically).
    template <class T>
    void attach(T* owner, void (T::*method)(Args...)) {
        add(Listener{owner->lifeToken(), true, owner, keyOf(method),
                     [owner, method](Args... args) { (owner->*method)(args...); }});
    }
    template <class T>
    void detach(T* owner, void (T::*method)(Args...)) {
        remove(owner, keyOf(method));
    }
    // Attaches a free function, which lives as long as the program.
    void attach(void (*function)(Args...)) {
        add(Listener{{}, false, nullptr, keyOf(function), function});
    }
    void detach(void (*function)(Args...)) { remove(nullptr, keyOf(function)); }

    // True when at least one listener whose owner is alive is attached.
    bool hasListeners() const {
        std::lock_guard lock(mutex_);
        for (const auto& listener : listeners_)
            if (listener.live()) return true;
        return false;
    }

    // Calls every live listener in attach order.
    void raise(Args... args) const {
        for (const auto& listener : snapshot())
            if (listener.live()) listener.call(args...);
    }

    void clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }

private:
    using Key = std::array<std::byte, 2 * sizeof(void*)>;

    struct Listener {
        std::weak_ptr<void> life;
        bool owned = false;
        const void* owner = nullptr;
        Key key{};
        std::function<void(Args...)> call;

        bool live() const { return !owned || !life.expired(); }
    };

    template <class F>
    static Key keyOf(F handler) {
        static_assert(sizeof(F) <= sizeof(Key), "handler too large to identify");
        Key key{};
        std::memcpy(key.data(), &handler, sizeof(F));
        return key;
    }

    void add(Listener listener) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [](const Listener& l) { return !l.live(); });
        listeners_.push_back(std::move(listener));
    }

    void remove(const void* owner, const Key& key) {
        std::lock_guard lock(mutex_);
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if (it->owner == owner && it->key == key) {
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Listener> snapshot() const {
        std::lock_guard lock(mutex_);
        return listeners_;
    }

    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
};

} // namespace engine
