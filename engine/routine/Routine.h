#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A resumable routine: a C++20 coroutine that waits game time between steps.
//   Routine LoadScene(Scenes s) { co_await seconds(TimeToLoad); ... }
// Started with Component::startRoutine; it runs at once up to its first wait, then the
// scheduler resumes it when its wait is over. It belongs to its component and is ended
// when the component is destroyed.
class Routine {
public:
    struct promise_type {
        // When the routine may go on: not before this frame, not before this game time,
        // and only once `until` (if set) holds.
        int64_t resumeFrame = 0;
        float resumeTime = 0.0f;
        std::function<bool()> until;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await seconds(s): waits s seconds of game time (at least until the next frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }

// co_await nextFrame(): resumes in the next frame's routine pass.
inline WaitSeconds nextFrame() { return WaitSeconds{0.0f}; }

// co_await waitUntil(pred): resumes in the first routine pass (from the next frame on)
// in which pred() is true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};
inline WaitUntil waitUntil(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

} // namespace engine
