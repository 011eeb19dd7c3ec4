#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace engine {

class Component;

// Runs game code for the engine: every callback, routine step, delayed call, wait
// condition and system hook goes through here. An exception that escapes is logged with
// who failed and what was running, and the caller carries on, so one faulty component
// cannot stop the frame. It also counts how deep the engine is inside such code, so that
// removals asked for from inside a callback keep their memory until it is safe to free.
//
// A failure that repeats (the same callback of the same owner failing the same way, frame
// after frame) is logged in full the first time and then only counted: the count is logged
// ("... failed 29 more times: ...") once it has been quiet for kQuietSeconds, every
// kSummarySeconds while it goes on, and when the engine ends.
class CallbackGuard {
public:
    // Unscaled seconds without a repeat after which a failure counts as over.
    static constexpr float kQuietSeconds = 1.0f;
    // How often the count of a failure that goes on is logged, in unscaled seconds.
    static constexpr float kSummarySeconds = 10.0f;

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

    // Called as each frame ends: logs the counts of repeated failures that are over or due
    // for their periodic count, and forgets those that are over.
    static void endFrame();
    // Logs the count of every repeated failure not yet logged and forgets them all (the
    // engine ends).
    static void flushRepeats();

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
    // Logs the failure in full, or counts it when it is a repeat.
    static void report(std::string who, std::string_view what);

    // Game code runs on the main thread only.
    static inline int depth_ = 0;
};

} // namespace engine
