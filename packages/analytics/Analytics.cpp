/*
 * Turns each analytics call into a JSON object and passes it to send, which appends it to the file
 * and then records it in the engine's trace. The file is opened and closed again for each event,
 * so no stream is held between calls. A failed write is logged but does not keep the event out of
 * the trace.
 */
#include "packages/analytics/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace packages::analytics {

namespace {

// A file that cannot be written is said once per path: events come every level.
void appendLine(const std::filesystem::path& file, const nlohmann::json& event) {
    static std::filesystem::path unwritable;
    std::ofstream out(file, std::ios::app);
    out << event.dump() << '\n';
    // Flushing here brings a write error to light before the test below; left to the destructor,
    // it would go unnoticed.
    out.flush();
    if (out) return;
    if (unwritable == file) return;
    unwritable = file;
    engine::Log::error("analytics: cannot write {}; events go to the trace only", file.string());
}

void send(nlohmann::json event) {
    if (!engine::Engine::running()) return;
    engine::Engine& engine = engine::Engine::current();
    // The file comes first because the trace takes the event by move, after which there would be
    // nothing left to write.
    appendLine(engine.config().dataDir / Analytics::kFileName, event);
    engine.trace().record("analytics_event", std::move(event));
}

} // namespace

void Analytics::initialize() { send({{"event", "initialize"}}); }

void Analytics::progressionEvent(ProgressionStatus status, const std::string& progression) {
    send({{"event", "progression"}, {"status", statusName(status)}, {"id", progression}});
}

void Analytics::designEvent(const std::string& eventId) { send({{"event", "design"}, {"id", eventId}}); }

std::string_view Analytics::statusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enumerators.
    return "Start";
}

} // namespace packages::analytics
