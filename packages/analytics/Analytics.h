#pragma once

#include <string>
#include <string_view>

namespace packages::analytics {

enum class ProgressionStatus { Start, Complete, Fail };

// Our stand-in for a game-analytics SDK: every call becomes one JSON object, appended as a line
// to analytics.jsonl in the data directory and recorded in the trace as "analytics_event".
// Without a running engine the calls do nothing.
class Analytics {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    static void initialize();
    static void progressionEvent(ProgressionStatus status, const std::string& progression);
    static void designEvent(const std::string& eventId);

    static std::string_view statusName(ProgressionStatus status);
};

} // namespace packages::analytics
