#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The run's trace: one JSON object a line, each with the frame, the game time and the
// kind of event ("scene_loaded", "log", "store_write", ...). The newest events are kept in
// memory for tests (a window of a set count, so a long run does not grow without end); the
// whole trace goes to a file when one is given, each line flushed as written, so a killed
// run keeps its trace. Safe to record and read from any thread. See docs/trace.md.
//
// Every event has a sequence number, counted from 0 in the order recorded. A poller keeps
// the number it has read up to and visits only what came after:
//
//   std::size_t seen = trace.recorded();
//   ...
//   trace.forEachSince(seen, [](const nlohmann::json& event) { ... });
class Trace {
public:
    static constexpr std::size_t kDefaultWindow = 10'000;

    // Starts writing to file as well (truncating it), beginning with the events still in
    // memory; returns false if it cannot be opened.
    bool writeTo(const std::filesystem::path& file);
    // Records an event of kind with the given fields (an object; may be empty).
    void record(std::string_view kind, nlohmann::json fields = nlohmann::json::object());
    // Keeps at most count (at least 1) of the newest events in memory, dropping older ones now.
    void keepInMemory(std::size_t count);

    // How many events have been recorded so far: the sequence number the next one gets.
    std::size_t recorded() const;
    // Calls visit(event) for each event in memory whose sequence number is from or more,
    // oldest first, under the trace's lock: visit must not record, or log (the log records
    // into the trace). Events that have left the window are not visited.
    template <class Visit>
    void forEachSince(std::size_t from, Visit&& visit) const {
        std::lock_guard lock(mutex_);
        const std::size_t first = recorded_ - events_.size();
        for (std::size_t i = from > first ? from - first : 0; i < events_.size(); ++i) visit(events_[i]);
    }
    // Copies of the events in memory, in order (for tests; pollers use forEachSince).
    std::vector<nlohmann::json> events() const;
    // Copies of the events in memory of one kind.
    std::vector<nlohmann::json> events(std::string_view kind) const;

private:
    void writeLine(const nlohmann::json& event);

    mutable std::mutex mutex_;
    // The newest events; the first has the sequence number recorded_ - events_.size().
    std::deque<nlohmann::json> events_;
    std::size_t recorded_ = 0;
    std::size_t window_ = kDefaultWindow;
    std::ofstream file_;
};

} // namespace engine
