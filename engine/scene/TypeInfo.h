#pragma once

#include "engine/scene/Callbacks.h"
#include "engine/scene/FieldCodec.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class CopyMap;

// One field of a component as scene data sees it.
struct FieldInfo {
    std::string name;
    std::string typeName;
    // Sets the field from scene data; returns what is wrong, or empty on success.
    std::function<std::string(Component&, const Json&, const ValueContext&)> read;
    std::function<Json(const Component&, const ValueContext&)> write;
    // Sets the field of a copy from its original (see FieldCopy): references into the copied
    // tree follow the copy, all else is taken as it is.
    std::function<void(const Component& original, Component& copy, const CopyMap&)> copy;
};

// A value of a component that the trace, the scenario runner and tests can read, and set
// when it has a setter: run-time state (caches, counters, what the component has worked
// out), getter and setter pairs, and static values of the class. Scene files never set it
// and copies never carry it. A static property needs no component (get and set ignore it).
struct PropertyInfo {
    std::string name;
    std::string typeName;
    bool isStatic = false;
    std::function<Json(const Component*, const ValueContext&)> get;
    // Sets the value; returns what is wrong, or empty. Empty function: read-only.
    std::function<std::string(Component*, const Json&, const ValueContext&)> set;
};

// A call of an operation whose arguments were converted already; returns what failed, or empty.
using BoundCall = std::function<std::string(Component&)>;

// One public operation a button, a scenario or the trace can call by name.
struct OperationInfo {
    std::string name;
    std::vector<std::string> argumentTypes;
    // Calls the operation with a JSON array of arguments; returns what is wrong, or empty.
    std::function<std::string(Component&, const Json&, const ValueContext&)> invoke;
    // Converts the arguments now, while their references can be resolved (a button's binding
    // at load), and sets call to make the call later; returns what is wrong, or empty.
    std::function<std::string(const Json&, const ValueContext&, BoundCall& call)> bind;
};

// The description of a component class: its name, how to make one, its fields, its
// operations and checks on the whole component once its fields are set. The loader, the
// checker, the scenario runner and the trace all use it.
class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type, CallbackMask mask,
             std::function<std::unique_ptr<Component>()> create)
        : name_(std::move(name)), type_(type), mask_(mask), create_(std::move(create)) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    CallbackMask callbackMask() const { return mask_; }
    std::unique_ptr<Component> create() const { return create_(); }

    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const std::vector<PropertyInfo>& properties() const { return properties_; }
    const FieldInfo* field(std::string_view name) const;
    const PropertyInfo* property(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    // Runs every check; returns the first fault found, or empty.
    std::string check(const Component& component) const;

    void addField(FieldInfo field) { fields_.push_back(std::move(field)); }
    void addProperty(PropertyInfo property) { properties_.push_back(std::move(property)); }
    void addOperation(OperationInfo operation) { operations_.push_back(std::move(operation)); }
    void addCheck(std::function<std::string(const Component&)> check) { checks_.push_back(std::move(check)); }

private:
    std::string name_;
    std::type_index type_;
    CallbackMask mask_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::vector<PropertyInfo> properties_;
    std::vector<OperationInfo> operations_;
    std::vector<std::function<std::string(const Component&)>> checks_;
};

} // namespace engine
