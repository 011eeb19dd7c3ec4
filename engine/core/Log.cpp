#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// A listener as attached. Shared with the calls in flight, so it outlives its removal
// until the last of them has returned.
struct Attached {
    Log::Listener listener;
    bool removed = false;
    // Calls of it running now, on any thread; guarded by the state's mutex.
    int calls = 0;
};

struct LogState {
    std::mutex mutex;
    std::condition_variable callEnded;
    std::map<int, std::shared_ptr<Attached>> listeners;
    int nextHandle = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::shared_ptr<spdlog::logger> console = spdlog::stderr_color_mt("hitch");
};

LogState& state() {
    static LogState s;
    return s;
}

spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

// The listeners this thread is inside right now, innermost last: a listener may log, or
// remove itself, and its own call must not make that wait.
thread_local std::vector<const Attached*> callsOnThisThread;

// Counts one call of a listener from its start to its end (also when it throws).
class CallInFlight {
public:
    CallInFlight(LogState& s, Attached& attached) : state_(s), attached_(attached) {
        callsOnThisThread.push_back(&attached_);
    }
    ~CallInFlight() {
        callsOnThisThread.pop_back();
        {
            std::lock_guard lock(state_.mutex);
            --attached_.calls;
        }
        state_.callEnded.notify_all();
    }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;

private:
    LogState& state_;
    Attached& attached_;
};

// Calls the listener unless it has been removed since the line was written.
void callListener(LogState& s, Attached& attached, LogLevel level, std::string_view text) {
    {
        std::lock_guard lock(s.mutex);
        if (attached.removed) return;
        ++attached.calls;
    }
    const CallInFlight inFlight(s, attached);
    attached.listener(level, text);
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::vector<std::shared_ptr<Attached>> listeners;
    {
        std::lock_guard lock(s.mutex);
        listeners.reserve(s.listeners.size());
        for (const auto& entry : s.listeners) listeners.push_back(entry.second);
        if (level >= s.consoleLevel) s.console->log(toSpdlog(level), "{}", text);
    }
    // Called without the lock, so a listener may log or add and remove listeners.
    for (const auto& attached : listeners) callListener(s, *attached, level, text);
}

int Log::addListener(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const int handle = s.nextHandle++;
    s.listeners.emplace(handle, std::make_shared<Attached>(Attached{std::move(listener)}));
    return handle;
}

void Log::removeListener(int handle) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    const auto found = s.listeners.find(handle);
    if (found == s.listeners.end()) return;
    const std::shared_ptr<Attached> attached = found->second;
    s.listeners.erase(found);
    attached->removed = true;
    // Calls further up this thread's own stack end only after we return.
    const auto ownCalls = std::count(callsOnThisThread.begin(), callsOnThisThread.end(), attached.get());
    s.callEnded.wait(lock, [&] { return attached->calls == ownCalls; });
}

void Log::setConsoleLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

} // namespace engine
