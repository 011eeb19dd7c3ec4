/*
 * Turns reference text into objects, components, templates and materials of a running engine, and
 * an object back into such text. No result is kept between calls, so an answer follows the scenes
 * loaded at that moment.
 */
#include "engine/testing/LoadedScenesContext.h"

#include "engine/loop/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/scene/Resources.h"

namespace engine {

SceneObject* LoadedScenesContext::findObject(std::string_view path) const {
    if (path.starts_with('@')) path.remove_prefix(1);
    for (Scene* scene : engine_.scenes().loadedScenes())
        if (SceneObject* found = scene->find(path)) return found;
    return nullptr;
}

// A component that is no longer alive is passed over even when its type matches, so a later live
// one of that type can still be returned.
Component* LoadedScenesContext::findComponent(std::string_view path, std::string_view typeName) const {
    SceneObject* object = findObject(path);
    if (!object) return nullptr;
    for (const auto& component : object->components())
        if (component->alive() && (typeName.empty() || component->typeName() == typeName)) return component.get();
    return nullptr;
}

SceneObject* LoadedScenesContext::findTemplate(std::string_view resourcePath) const {
    return engine_.resources().load(resourcePath);
}

Material* LoadedScenesContext::findMaterial(std::string_view resourcePath) const { return engine_.resources().materials().load(resourcePath); }

std::string LoadedScenesContext::referenceTo(const SceneObject& object) const {
    // The template lookup goes first, and an empty answer selects the scene form, whose '@'
    // findObject strips again when the text is read back.
    std::string templatePath = engine_.resources().pathOf(object);
    return templatePath.empty() ? "@" + object.path() : templatePath;
}

} // namespace engine
