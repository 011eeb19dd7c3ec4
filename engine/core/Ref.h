#pragma once

#include "engine/core/Trackable.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Thrown when code reaches through a Ref whose target is gone or was never set.
// The frame loop catches it, logs it and carries on with the next callback.
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A weak, checked reference to a scene object or component: it reads as empty once its
// target is destroyed and never keeps the target alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) token_ = target->lifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or null when it was never set or has been destroyed.
    T* get() const { return token_.expired() ? nullptr : target_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T& checked() const {
        T* target = get();
        if (!target) throw MissingReferenceError("reference is empty or its target was destroyed");
        return *target;
    }

    T* target_ = nullptr;
    std::weak_ptr<void> token_;
};

} // namespace engine
