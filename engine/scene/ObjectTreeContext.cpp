/*
 * Resolves reference paths to objects, components, templates and materials, and turns an object
 * back into reference text. Component lookups go through findObject, so they share its order of
 * root first, then scene.
 */
#include "engine/scene/ObjectTreeContext.h"

#include "engine/scene/Component.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The object at path, where the first segment names top itself.
SceneObject* findFrom(const SceneObject& top, std::string_view path) {
    // For "Van/Door/Handle", "Van" must be top's name and "Door/Handle" is searched below it.
    // Without a slash, substr(0, npos) is the whole path and top itself is the answer.
    const auto slash = path.find('/');
    if (path.substr(0, slash) != top.name()) return nullptr;
    if (slash == std::string_view::npos) return const_cast<SceneObject*>(&top);
    return top.find(path.substr(slash + 1));
}

} // namespace

ObjectTreeContext::ObjectTreeContext(Resources& resources, const Scene& scene)
    : resources_(resources), scene_(&scene) {}

ObjectTreeContext::ObjectTreeContext(Resources& resources, const SceneObject& root)
    : resources_(resources), root_(&root) {}

SceneObject* ObjectTreeContext::findObject(std::string_view path) const {
    // A miss under the root is not final; the scene, if there is one, is still asked.
    if (root_)
        if (SceneObject* inside = findFrom(*root_, path)) return inside;
    return scene_ ? scene_->find(path) : nullptr;
}

Component* ObjectTreeContext::findComponent(std::string_view path, std::string_view typeName) const {
    const SceneObject* object = findObject(path);
    if (!object) return nullptr;
    // The first component with exactly this type name wins; a base class name does not match.
    for (const auto& c : object->components())
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

SceneObject* ObjectTreeContext::findTemplate(std::string_view resourcePath) const {
    return resources_.load(resourcePath);
}

Material* ObjectTreeContext::findMaterial(std::string_view resourcePath) const { return resources_.materials().load(resourcePath); }

std::string ObjectTreeContext::referenceTo(const SceneObject& object) const {
    if (root_ && object.transform().isChildOf(root_->transform())) return "@" + object.pathFrom(*root_);
    // Only a template's root has a resource path, written without "@" to tell it from an object
    // path.
    if (std::string resourcePath = resources_.pathOf(object); !resourcePath.empty()) return resourcePath;
    return "@" + object.path();
}

} // namespace engine
