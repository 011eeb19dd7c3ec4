#pragma once

#include <string>
#include <string_view>

namespace engine {

class Component;
class Material;
class SceneObject;

// What reading and writing field values needs from its surroundings: resolving
// "@Path/To/Object" and "@Path/To/Object#Type" references within the scene (or the
// template) being built, and template paths through the resources.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // Null when nothing has that path.
    virtual SceneObject* findObject(std::string_view path) const = 0;
    virtual Component* findComponent(std::string_view path, std::string_view typeName) const = 0;
    // The root object of a template by resource path (e.g. "CARS/Van_01"), or null.
    virtual SceneObject* findTemplate(std::string_view resourcePath) const = 0;
    // A shared material by resource path (e.g. "CARS/VanBody"), or null.
    virtual Material* findMaterial(std::string_view resourcePath) const = 0;
    // How a reference to object is written back: "@Path" inside, a template path for a template.
    virtual std::string referenceTo(const SceneObject& object) const = 0;
};

} // namespace engine
