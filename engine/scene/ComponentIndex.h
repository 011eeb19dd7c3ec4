#pragma once

#include <cstddef>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

// The live components of each type, in the order they became live, so that "the first live
// component of a type" is a lookup and not a scan of every loaded object. Live here means
// awoken, on an object active in the hierarchy of a live scene and not being removed;
// whether the component itself is enabled does not matter. Kept by the scene objects as
// their activity changes.
class ComponentIndex {
public:
    void add(Component& component);
    void remove(Component& component);
    // The earliest live component of exactly this type, or null.
    Component* first(std::type_index type) const;
    std::size_t count(std::type_index type) const;

private:
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
};

} // namespace engine
