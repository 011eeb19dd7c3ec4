#pragma once

#include "engine/core/Event.h"
#include "engine/loop/CallbackGuard.h"
#include "engine/ui/UiBinding.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Component;
}

namespace engine::ui {

// An event of a UI element (a button's onClick, a slider's onValueChanged): the bindings the
// scene authored, then the listeners code attached, in that order. Attach and detach work as
// on Event: by owner and handler, and a listener whose owner is gone is skipped.
template <class... Args>
class UiEvent {
public:
    template <class T>
    void attach(T* owner, void (T::*method)(Args...)) {
        listeners_.attach(owner, method);
    }
    template <class T>
    void detach(T* owner, void (T::*method)(Args...)) {
        listeners_.detach(owner, method);
    }
    void attach(void (*function)(Args...)) { listeners_.attach(function); }
    void detach(void (*function)(Args...)) { listeners_.detach(function); }
    // True when a listener attached in code is alive (bindings do not count).
    bool hasListeners() const { return listeners_.hasListeners(); }

    const std::vector<UiBinding>& bindings() const { return bindings_; }
    void setBindings(std::vector<UiBinding> bindings) { bindings_ = std::move(bindings); }

    // Runs every binding in authored order, then every listener, each as guarded game code of
    // owner: one that fails is logged and the others still run, except that the listeners
    // after a listener that throws are skipped.
    void invoke(const Component& owner, std::string_view eventName, Args... args) const {
        const std::vector<UiBinding> bindings = bindings_; // a binding may replace them
        for (std::size_t i = 0; i < bindings.size(); ++i) bindings[i].call(owner, eventName, i, args...);
        CallbackGuard::run(owner, eventName, [&] { listeners_.raise(args...); });
    }

private:
    std::vector<UiBinding> bindings_;
    Event<Args...> listeners_;
};

} // namespace engine::ui
