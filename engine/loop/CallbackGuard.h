#pragma once

#include <exception>
#include <string_view>

namespace engine {

class Component;

// Runs game code for the engine: every callback, routine step, delayed call, wait
// condition and system hook goes through here. An exception that escapes is logged with
// who failed and what was running, and the caller carries on, so one faulty component
// cannot stop the frame. It also counts how deep the engine is inside such code, so that
// removals asked for from inside a callback keep their memory until it is safe to free.
class CallbackGuard {
public:
    // Runs f as callback of component (which f may destroy). True when f returned normally.
    template <class F>
    static bool run(const Component& component, std::string_view callback, F&& f) {
        return runReporting(f, [&](const char* what) { reportComponent(component, callback, what); });
    }
    // Runs f on behalf of something that is not a component (a system, queued work).
    template <class F>
    static bool run(std::string_view owner, std::string_view callback, F&& f) {
        return runReporting(f, [&](const char* what) { reportOwner(owner, callback, what); });
    }

    // True while game code is running somewhere up the call stack.
    static bool insideCallback() { return depth_ > 0; }

private:
    template <class F, class R>
    static bool runReporting(F& f, R&& report) {
        ++depth_;
        bool ok = true;
        try {
            f();
        } catch (const std::exception& e) {
            ok = false;
            report(e.what());
        } catch (...) {
            ok = false;
            report("an exception that is not a std::exception");
        }
        --depth_;
        return ok;
    }
    static void reportComponent(const Component& component, std::string_view callback, const char* what);
    static void reportOwner(std::string_view owner, std::string_view callback, const char* what);

    // Game code runs on the main thread only.
    static inline int depth_ = 0;
};

} // namespace engine
