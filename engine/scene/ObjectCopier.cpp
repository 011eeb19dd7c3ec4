#include "engine/scene/ObjectCopier.h"

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

#include <fmt/format.h>

namespace engine {

SceneObject* ObjectCopier::copyHeldInactive(const SceneObject& original, Scene& scene, SceneObject* parent,
                                            std::string& error) {
    original_ = &original;
    // Hung inside its own original while being made, the copy would copy itself: build it apart.
    const bool insideOriginal = parent && parent->transform().isChildOf(original.transform());
    SceneObject& root = copyTree(original, scene, insideOriginal ? nullptr : parent, true);
    if (insideOriginal) root.setParent(parent, false);
    if (fault_.empty()) {
        copyFields();
        runChecks();
    }
    if (fault_.empty()) return &root;
    // Nothing in the copy woke, so none of it hears a callback on the way out.
    root.scene().destroyObject(root);
    error = fault_;
    return nullptr;
}

SceneObject& ObjectCopier::copyTree(const SceneObject& from, Scene& scene, SceneObject* parent, bool isRoot) {
    SceneObject& to = scene.createObject(from.name(), parent);
    // The root goes off before it has components: in a live scene nothing may wake yet.
    to.setActive(isRoot ? false : from.activeSelf());
    to.tag(from.tag());
    to.layer(from.layer());
    to.transform().copyLocalValues(from.transform());
    objects_.emplace_back(&from, &to);
    copyComponents(from, to);
    for (std::size_t i = 0; i < from.childCount() && fault_.empty(); ++i)
        copyTree(*from.child(i), scene, &to, false);
    return to;
}

void ObjectCopier::copyComponents(const SceneObject& from, SceneObject& to) {
    for (const auto& component : from.components()) {
        // One removed earlier in this frame is gone already, though still listed.
        if (!component->alive()) continue;
        const TypeInfo* type = component->typeInfo();
        if (!type) return fault(from, "a component of an unregistered type cannot be copied");
        // Bound to the original's description, as the loader binds its own.
        Component& made = to.addComponent(*type);
        made.enabled(component->enabled());
        components_.emplace_back(component.get(), &made);
    }
}

void ObjectCopier::copyFields() const {
    const CopyMap map(objects_, components_);
    for (const auto& [from, to] : components_)
        for (const FieldInfo& field : from->typeInfo()->fields())
            if (field.copy) field.copy(*from, *to, map);
}

void ObjectCopier::runChecks() {
    for (const auto& [from, to] : components_) {
        const TypeInfo& type = *from->typeInfo();
        if (std::string problem = type.check(*to); !problem.empty())
            return fault(from->sceneObject(), fmt::format("{}: {}", type.name(), problem));
    }
}

void ObjectCopier::fault(const SceneObject& where, const std::string& what) {
    fault_ = fmt::format("{}: {}", where.pathFrom(*original_), what);
}

} // namespace engine
