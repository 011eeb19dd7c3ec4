/*
 * Both overloads end in the one without an ad, which tests for a running engine before touching
 * its trace, so callers need no test of their own.
 */
#include "packages/ads/AdTrace.h"

#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"

#include <utility>

namespace packages::ads {

// fields is this call's own value, so adding keys leaves the caller's untouched; a null one
// becomes an object at the first assignment.
void AdTrace::record(std::string_view traceKind, AdKind kind, const std::string& unitId, nlohmann::json fields) {
    fields["adKind"] = adKindName(kind);
    fields["unit"] = unitId;
    record(traceKind, std::move(fields));
}

void AdTrace::record(std::string_view traceKind, nlohmann::json fields) {
    if (engine::Engine::running()) engine::Engine::current().trace().record(traceKind, std::move(fields));
}

} // namespace packages::ads
