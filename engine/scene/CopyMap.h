#pragma once

#include <utility>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// Which object and which component of a copy stands for which part of its original, so that
// a reference into the copied tree can be pointed at the same part of the copy.
class CopyMap {
public:
    using ObjectPair = std::pair<const SceneObject*, SceneObject*>;
    using ComponentPair = std::pair<const Component*, Component*>;

    // Pairs of (original, copy), in any order.
    CopyMap(std::vector<ObjectPair> objects, std::vector<ComponentPair> components);

    // The copy's part for target when target lies in the copied tree, otherwise target itself
    // (null stays null).
    SceneObject* counterpart(SceneObject* target) const;
    Component* counterpart(Component* target) const;

private:
    std::vector<ObjectPair> objects_;       // sorted by original
    std::vector<ComponentPair> components_; // sorted by original
};

} // namespace engine
