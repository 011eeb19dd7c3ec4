#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Listener> listeners;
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
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        listeners = s.listeners;
        if (level >= s.consoleLevel) s.console->log(toSpdlog(level), "{}", text);
    }
    for (auto& [handle, listener] : listeners) listener(level, text);
}

int Log::addListener(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const int handle = s.nextHandle++;
    s.listeners.emplace(handle, std::move(listener));
    return handle;
}

void Log::removeListener(int handle) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(handle);
}

void Log::setConsoleLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

} // namespace engine
