#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

// The engine's log: written to the console and told to every listener (the trace, tests).
// Safe to call from any thread. Listeners are called on the writing thread, in the order
// they were added, without the log's lock held: a listener may itself log, or add and remove
// listeners (itself included).
class Log {
public:
    using Listener = std::function<void(LogLevel level, std::string_view text)>;

    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    template <class... A>
    static void info(fmt::format_string<A...> format, A&&... args) {
        info(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }
    template <class... A>
    static void warning(fmt::format_string<A...> format, A&&... args) {
        warning(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }
    template <class... A>
    static void error(fmt::format_string<A...> format, A&&... args) {
        error(std::string_view(fmt::format(format, std::forward<A>(args)...)));
    }

    // Returns a handle for removeListener.
    static int addListener(Listener listener);
    // Detaches the listener. When it returns, no call of the listener is running on any
    // other thread and none will start, so whatever the listener uses may be destroyed.
    // (Called from inside the listener, it does not wait for that call itself.) Two
    // listeners must not each remove the other from inside their calls: each would wait.
    static void removeListener(int handle);
    // Lines below this level are not printed to the console (listeners still get them).
    static void setConsoleLevel(LogLevel level);
};

} // namespace engine
