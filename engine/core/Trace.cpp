#include "engine/core/Trace.h"

#include "engine/core/Time.h"

namespace engine {

bool Trace::writeTo(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    file_.open(file, std::ios::out | std::ios::trunc);
    // What was recorded before the file was named (engine start-up) goes in first.
    for (const auto& event : events_) writeLine(event);
    return file_.is_open();
}

void Trace::record(std::string_view kind, nlohmann::json fields) {
    nlohmann::json event = {{"frame", Time::frameCount()}, {"time", Time::time()}, {"kind", kind}};
    if (fields.is_object()) event.update(fields);
    std::lock_guard lock(mutex_);
    writeLine(event);
    events_.push_back(std::move(event));
}

void Trace::writeLine(const nlohmann::json& event) {
    if (!file_.is_open()) return;
    file_ << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
}

std::vector<nlohmann::json> Trace::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<nlohmann::json> Trace::events(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (const auto& e : events_)
        if (e["kind"] == kind) out.push_back(e);
    return out;
}

std::size_t Trace::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

} // namespace engine
