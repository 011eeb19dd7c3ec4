#pragma once

#include "engine/scene/ValueContext.h"

#include <string_view>

namespace engine {

class Component;
class Engine;

// Resolves "@Path/To/Object" and "@Path/To/Object#Type" against every loaded scene (the
// first scene holding the path wins), and template paths through the engine's resources.
// Scenarios use it to pass object references as operation arguments and to read fields.
class LoadedScenesContext : public ValueContext {
public:
    explicit LoadedScenesContext(Engine& engine) : engine_(engine) {}

    // The path may start with '@'; inactive objects are found too.
    SceneObject* findObject(std::string_view path) const override;
    // An empty type name gives the object's first component.
    Component* findComponent(std::string_view path, std::string_view typeName) const override;
    SceneObject* findTemplate(std::string_view resourcePath) const override;
    Material* findMaterial(std::string_view resourcePath) const override;
    std::string referenceTo(const SceneObject& object) const override;

private:
    Engine& engine_;
};

} // namespace engine
