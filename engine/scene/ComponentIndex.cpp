/*
 * Files component pointers under their dynamic type, appending on add and erasing in place, so
 * that each list keeps its order and the front is the earliest.
 */
#include "engine/scene/ComponentIndex.h"

#include "engine/scene/Component.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

void ComponentIndex::add(Component& component) { byType_[std::type_index(typeid(component))].push_back(&component); }

// Needs the component still whole: once ~Component runs, typeid gives Component and the lookup
// misses its list.
void ComponentIndex::remove(Component& component) {
    const auto it = byType_.find(std::type_index(typeid(component)));
    if (it == byType_.end()) return;
    // Each type's list is short: a handful of managers, or the pieces of a few vehicles.
    auto& list = it->second;
    if (const auto found = std::find(list.begin(), list.end(), &component); found != list.end()) list.erase(found);
}

Component* ComponentIndex::first(std::type_index type) const {
    const auto it = byType_.find(type);
    // A list emptied by remove stays in the map, hence the check before front().
    return it == byType_.end() || it->second.empty() ? nullptr : it->second.front();
}

std::size_t ComponentIndex::count(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? 0 : it->second.size();
}

} // namespace engine
