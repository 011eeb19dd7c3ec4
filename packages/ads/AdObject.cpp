/*
 * Builds the trace records of an ad object, each carrying its kind and unit id, with event
 * arguments turned into JSON fields.
 */
#include "packages/ads/AdObject.h"

#include "packages/ads/AdTrace.h"

#include <utility>

namespace packages::ads {

AdObject::AdObject(AdKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}

void AdObject::traceEvent(std::string_view name, nlohmann::json fields) const {
    // Set after the caller's fields, so an "event" among them is replaced by the name.
    fields["event"] = name;
    AdTrace::record("ad_event", kind_, unitId_, std::move(fields));
}

void AdObject::traceCall(std::string_view operation) const {
    AdTrace::record("ad_call", kind_, unitId_, {{"operation", operation}});
}

nlohmann::json AdObject::eventFields(const AdValue& value) {
    return {{"value", value.value}, {"currency", value.currencyCode}};
}

nlohmann::json AdObject::eventFields(const AdError& error) { return {{"code", error.code}, {"message", error.message}}; }

} // namespace packages::ads
