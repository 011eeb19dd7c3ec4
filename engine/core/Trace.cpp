/*
 * Stamps each event, writes it to the file if one is open, and keeps it in a bounded queue. One
 * mutex covers the file, the queue and the count, so the file's order is the order of the sequence
 * numbers. Readers get copies made under that lock.
 */
#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

bool Trace::writeTo(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    // A failure here shows up as a file that does not open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    file_.open(file, std::ios::out | std::ios::trunc);
    // What was recorded before the file was named (engine start-up) goes in first.
    for (const auto& event : events_) writeLine(event);
    return file_.is_open();
}

void Trace::record(std::string_view kind, nlohmann::json fields) {
    // The stamp, not the main thread's clock: any thread may record.
    const Time::Stamp stamp = Time::stamp();
    nlohmann::json event = {{"frame", stamp.frame}, {"time", stamp.time}, {"kind", kind}};
    // A field called "frame", "time" or "kind" replaces the value set above.
    if (fields.is_object()) event.update(fields);
    std::lock_guard lock(mutex_);
    writeLine(event);
    events_.push_back(std::move(event));
    ++recorded_;
    // One removal is enough, as each call adds one event and keepInMemory() trims at once.
    if (events_.size() > window_) events_.pop_front();
}

void Trace::keepInMemory(std::size_t count) {
    std::lock_guard lock(mutex_);
    window_ = std::max<std::size_t>(count, 1);
    while (events_.size() > window_) events_.pop_front();
}

void Trace::writeLine(const nlohmann::json& event) {
    if (!file_.is_open()) return;
    // Text that is not valid UTF-8 gets replacement characters; by default dump() would throw.
    file_ << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
}

std::size_t Trace::recorded() const {
    std::lock_guard lock(mutex_);
    return recorded_;
}

std::vector<nlohmann::json> Trace::events() const {
    std::vector<nlohmann::json> out;
    forEachSince(0, [&](const nlohmann::json& event) { out.push_back(event); });
    return out;
}

std::vector<nlohmann::json> Trace::events(std::string_view kind) const {
    std::vector<nlohmann::json> out;
    forEachSince(0, [&](const nlohmann::json& event) {
        // [] on a const object needs the key to exist; record() puts it in every event.
        if (event["kind"] == kind) out.push_back(event);
    });
    return out;
}

} // namespace engine
