/*
 * Finds component types through two maps: byName_ owns each TypeInfo, and byType_ points to the
 * same objects.
 */
#include "engine/scene/TypeRegistry.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

void TypeRegistry::refuseDuplicate(std::string_view name, std::type_index type) const {
    if (find(name)) throw std::logic_error(fmt::format("component type '{}' is registered already", name));
    // Without this, the same class under a second name would overwrite its byType_ entry.
    if (const TypeInfo* existing = find(type))
        throw std::logic_error(fmt::format("'{}' is the C++ type registered already as '{}'", name, existing->name()));
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map's std::less<> compares a string_view directly, without building a std::string.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

} // namespace engine
