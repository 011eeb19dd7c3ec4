/*
 * Passes level progress and named design events on to the analytics SDK, which start initializes.
 * The three level calls differ only in the status they hand to one shared helper. showDebugs adds
 * log lines and has no effect on what is sent.
 */
#include "game/analytics/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/analytics/Analytics.h"

#include <string>

namespace game {

namespace {

using packages::analytics::Analytics;
using packages::analytics::ProgressionStatus;

void progression(ProgressionStatus status, const std::string& mode, int32_t levelNo, bool showDebugs) {
    // No separator is added, so mode has to bring its own: "M2_LS" with level 12 gives "M2_LS12".
    const std::string id = mode + std::to_string(levelNo);
    Analytics::progressionEvent(status, id);
    if (showDebugs) engine::Log::info("{}{}", Analytics::statusName(status), id);
}

} // namespace

void AnalyticsManager::describe(engine::TypeBuilder<AnalyticsManager>& b) { b.field("showDebugs", &AnalyticsManager::showDebugs); }

void AnalyticsManager::start() { Analytics::initialize(); }

void AnalyticsManager::LevelStart(const std::string& mode, int32_t levelNo) {
    progression(ProgressionStatus::Start, mode, levelNo, showDebugs);
}

void AnalyticsManager::LevelComplete(const std::string& mode, int32_t levelNo) {
    progression(ProgressionStatus::Complete, mode, levelNo, showDebugs);
}

void AnalyticsManager::LevelFail(const std::string& mode, int32_t levelNo) {
    progression(ProgressionStatus::Fail, mode, levelNo, showDebugs);
}

void AnalyticsManager::CustomAnalyticsEvent(const std::string& name) {
    // The name is sent unchanged; the "Bought Item" wording is only in the log.
    Analytics::designEvent(name);
    if (showDebugs) engine::Log::info("Bought Item: {}", name);
}

} // namespace game
