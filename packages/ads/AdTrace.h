#pragma once

#include "packages/ads/AdKind.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace packages::ads {

// Writes the SDK's trace events ("ad_call", "ad_event"; docs/trace.md) into the running
// engine's trace; without an engine there is nothing to write to.
class AdTrace {
public:
    // fields gains "adKind" (the trace's own "kind" is the event kind) and, for anything but initialize, "unit".
    static void record(std::string_view traceKind, AdKind kind, const std::string& unitId, nlohmann::json fields);
    // The SDK-wide calls and events that belong to no ad ("initialize").
    static void record(std::string_view traceKind, nlohmann::json fields);
};

} // namespace packages::ads
