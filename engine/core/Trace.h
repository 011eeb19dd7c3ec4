#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The run's trace: one JSON object a line, each with the frame, the game time and the
// kind of event ("scene_loaded", "log", "store_write", ...). Kept in memory for tests and
// written to a file when one is given; each line is flushed as written, so a killed run
// keeps its trace. Safe to record from any thread. See docs/trace.md.
class Trace {
public:
    // Starts writing to file as well (truncating it), beginning with what was recorded so
    // far; returns false if it cannot be opened.
    bool writeTo(const std::filesystem::path& file);
    // Records an event of kind with the given fields (an object; may be empty).
    void record(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
    // Everything recorded so far, in order.
    std::vector<nlohmann::json> events() const;
    // Events of one kind.
    std::vector<nlohmann::json> events(std::string_view kind) const;
    std::size_t size() const;

private:
    void writeLine(const nlohmann::json& event);

    mutable std::mutex mutex_;
    std::vector<nlohmann::json> events_;
    std::ofstream file_;
};

} // namespace engine
