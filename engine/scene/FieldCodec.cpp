/*
 * Turns the object and component references of scene JSON into pointers and back. Reading splits
 * the text into path and type name, has the ValueContext find the object in the tree or as a
 * template, and for a component then picks one on that object. An empty string means success; any
 * other is the error, and out keeps its old value. Writing asks the context for the object's text
 * and adds the type name of a registered component.
 */
#include "engine/scene/FieldCodec.h"

#include "engine/core/FolderResolver.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <string_view>

namespace engine {
namespace {

// "@A/B#Type" is the object path "A/B" of the tree being built and the type name "Type";
// "CARS/Van_01#Type" the same on a template root. The type name is empty when absent.
struct ReferenceText {
    bool inTree;
    // Both views point into the text given to splitReference, which must outlive them.
    std::string_view path;
    std::string_view typeName;
};

ReferenceText splitReference(std::string_view text) {
    const bool inTree = !text.empty() && text.front() == '@';
    if (inTree) text.remove_prefix(1);
    // The first '#' ends the path. "@A/B#" gives an empty type name, just as "@A/B" does.
    const auto hash = text.find('#');
    if (hash == std::string_view::npos) return {inTree, text, {}};
    return {inTree, text.substr(0, hash), text.substr(hash + 1)};
}

// The object a reference names, or what is wrong with it.
std::string resolveObject(const ReferenceText& reference, std::string_view text, const ValueContext& context,
                          SceneObject*& out) {
    // Only template paths go through the folder check, and before the lookup, so that a path it
    // refuses never reaches findTemplate.
    if (!reference.inTree)
        if (std::string outside = FolderResolver::outsideFault(reference.path, FolderResolver::kContentFolder); !outside.empty())
            return "template " + outside;
    out = reference.inTree ? context.findObject(reference.path) : context.findTemplate(reference.path);
    if (out) return {};
    if (reference.inTree) return fmt::format("'{}' names no object", text);
    return fmt::format("template '{}' is missing or broken", reference.path);
}

// Components are tried in the object's order, so of two that fit the field the first is taken.
Component* firstOfFieldType(const SceneObject& object, const std::function<bool(const Component&)>& isFieldType) {
    for (const auto& c : object.components())
        if (isFieldType(*c)) return c.get();
    return nullptr;
}

// Matches the component's own type name exactly; the name of a base class does not find it.
Component* firstNamed(const SceneObject& object, std::string_view typeName) {
    for (const auto& c : object.components())
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

} // namespace

std::string FieldCodec<Ref<SceneObject>>::read(const Json& j, Ref<SceneObject>& out, const ValueContext& context) {
    // Null is a valid value that clears the reference, not an error.
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return "expected \"@Path/To/Object\", a template path or null";
    const std::string& text = j.get_ref<const std::string&>();
    const ReferenceText reference = splitReference(text);
    if (!reference.typeName.empty()) return fmt::format("'{}' names a component, not an object", text);
    SceneObject* object = nullptr;
    if (auto error = resolveObject(reference, text, context, object); !error.empty()) return error;
    out = object;
    return {};
}

Json FieldCodec<Ref<SceneObject>>::write(const Ref<SceneObject>& v, const ValueContext& context) {
    const SceneObject* object = v.get();
    return object ? Json(context.referenceTo(*object)) : Json(nullptr);
}

std::string readComponentReference(const Json& j, Component*& out,
                                   const std::function<bool(const Component&)>& isFieldType,
                                   const ValueContext& context) {
    if (j.is_null()) {
        out = nullptr;
        return {};
    }
    if (!j.is_string()) return "expected \"@Path/To/Object\", \"@Path/To/Object#Type\" or null";
    const std::string& text = j.get_ref<const std::string&>();
    const ReferenceText reference = splitReference(text);
    SceneObject* object = nullptr;
    if (auto error = resolveObject(reference, text, context, object); !error.empty()) return error;
    // A type name lets a reference reach a component that is not the first to fit the field.
    Component* found = reference.typeName.empty() ? firstOfFieldType(*object, isFieldType)
                                                  : firstNamed(*object, reference.typeName);
    if (!found) {
        if (reference.typeName.empty()) return fmt::format("'{}' has no component of the field's type", text);
        // Cuts '#' and the type name off for the message: "@A/B#Type" has 9 characters, and 9 - 4
        // - 1 leaves the 4 of "@A/B".
        return fmt::format("'{}' has no {} component", text.substr(0, text.size() - reference.typeName.size() - 1),
                           reference.typeName);
    }
    out = found;
    return {};
}

Json writeComponentReference(const Component* component, const ValueContext& context) {
    // A component no longer alive is written as null, before its object is asked for.
    if (!component || !component->alive()) return nullptr;
    // A component of an unregistered type is written as its object; reading picks it by the field's type.
    const std::string object = context.referenceTo(component->sceneObject());
    return component->typeInfo() ? object + "#" + component->typeName() : object;
}

} // namespace engine
