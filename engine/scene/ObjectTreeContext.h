#pragma once

#include "engine/scene/ValueContext.h"

#include <string>
#include <string_view>

namespace engine {

class Resources;
class Scene;

// Resolves and writes the references of one tree of objects being built or described.
// "@A/B" is looked up first under the tree's root (whose own name is the first segment),
// then among the top-level objects of the scene, when one is given; template paths go
// through the resources.
class ObjectTreeContext : public ValueContext {
public:
    // References resolve among the top-level objects of scene (a scene being built).
    ObjectTreeContext(Resources& resources, const Scene& scene);
    // References resolve under root only (a tree being described).
    ObjectTreeContext(Resources& resources, const SceneObject& root);

    // Narrows lookups to the tree under root first, once that root exists.
    void setRoot(const SceneObject& root) { root_ = &root; }

    SceneObject* findObject(std::string_view path) const override;
    Component* findComponent(std::string_view path, std::string_view typeName) const override;
    SceneObject* findTemplate(std::string_view resourcePath) const override;
    Material* findMaterial(std::string_view resourcePath) const override;
    std::string referenceTo(const SceneObject& object) const override;

private:
    Resources& resources_;
    const Scene* scene_ = nullptr;
    const SceneObject* root_ = nullptr;
};

} // namespace engine
