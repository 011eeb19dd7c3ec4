/*
 * Scans the lists in the order they were filled, for name lookups and checks.
 */
#include "engine/scene/TypeInfo.h"

#include "engine/scene/Component.h"

namespace engine {

// The result points into the vector, so a later addField may invalidate it; null when nothing
// matches.
const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const PropertyInfo* TypeInfo::property(std::string_view name) const {
    for (const auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view name) const {
    for (const auto& o : operations_)
        if (o.name == name) return &o;
    return nullptr;
}

std::string TypeInfo::check(const Component& component) const {
    // Later checks can assume that the earlier ones passed.
    for (const auto& c : checks_)
        if (auto fault = c(component); !fault.empty()) return fault;
    return {};
}

} // namespace engine
