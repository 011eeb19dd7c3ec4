#pragma once

#include "engine/scene/CopyMap.h"

#include <string>
#include <vector>

namespace engine {

class Scene;
class SceneObject;

// Copies a scene object with everything under it, in memory: names, tags, layers, active
// flags, local positions, rotations and scales (bit for bit), components in order with their
// enabled flags and fields, children in order. References to parts of the copied tree point
// at the same parts of the copy; references that lead outside it are kept. One copier makes
// one copy.
class ObjectCopier {
public:
    // Builds the copy of original under parent (null: at the top of scene). Its root is held
    // inactive, whatever the original's flag, so nothing in it wakes before the caller is done.
    // Every field is set and every component's checks have run. Null, with error set, when a
    // component cannot be copied (its type is not registered) or a check fails; nothing of the
    // copy is left behind then.
    SceneObject* copyHeldInactive(const SceneObject& original, Scene& scene, SceneObject* parent, std::string& error);

private:
    // Creates the objects and components of the tree under from; fields wait for copyFields.
    SceneObject& copyTree(const SceneObject& from, Scene& scene, SceneObject* parent, bool isRoot);
    void copyComponents(const SceneObject& from, SceneObject& to);
    void copyFields() const;
    void runChecks();
    void fault(const SceneObject& where, const std::string& what);

    const SceneObject* original_ = nullptr;
    std::vector<CopyMap::ObjectPair> objects_;
    std::vector<CopyMap::ComponentPair> components_; // in tree order
    std::string fault_;
};

} // namespace engine
