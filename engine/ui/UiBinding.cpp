/*
 * Turns a scene's JSON entry into a call that is ready to make, and makes it when the event fires.
 * Reading checks the keys, the target and the operation, then settles on one of two forms: a call
 * whose argument is converted at once (bound_), or an operation that takes the event's value
 * (passing_). The call overloads meet in run, which guards the call and logs a returned error, and
 * attempt picks the form. Writing and copying work from the stored target, names and argument
 * text.
 */
#include "engine/ui/UiBinding.h"

#include "engine/scene/CopyMap.h"

#include "engine/core/Log.h"
#include "engine/loop/CallbackGuard.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace engine::ui {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 3> kKeys{"target", "operation", "argument"};

// Values passed at run time are plain values: there are no references to resolve.
class PlainValues : public ValueContext {
public:
    SceneObject* findObject(std::string_view) const override { return nullptr; }
    Component* findComponent(std::string_view, std::string_view) const override { return nullptr; }
    SceneObject* findTemplate(std::string_view) const override { return nullptr; }
    Material* findMaterial(std::string_view) const override { return nullptr; }
    std::string referenceTo(const SceneObject& object) const override { return "@" + object.path(); }
};

// Lists the names for the error text, so an author who misspelt an operation sees the ones that
// exist.
std::string operationNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const auto& operation : type.operations()) names.push_back(operation.name);
    return names.empty() ? "it has none" : fmt::format("it has {}", fmt::join(names, ", "));
}

std::string checkKeys(const Json& entry) {
    for (const auto& [key, value] : entry.items())
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
            return fmt::format("unknown key '{}' (a binding holds target, operation and argument)", key);
    return {};
}

// The component a binding's target names, or what is wrong with it.
std::string readTarget(const Json& entry, const ValueContext& context, Component*& out) {
    const auto target = entry.find("target");
    if (target == entry.end()) return "missing \"target\"";
    // Only the presence of '#' is tested here; the rest of the reference is left to
    // readComponentReference.
    if (!target->is_string() || target->get_ref<const std::string&>().find('#') == std::string::npos)
        return "target: name a component, \"@Path/To/Object#Type\"";
    // Any component type is accepted at this point, because whether it is described is checked
    // below with a message of its own.
    const auto anyComponent = [](const Component&) { return true; };
    if (auto error = readComponentReference(*target, out, anyComponent, context); !error.empty())
        return "target: " + error;
    // The caller dereferences typeInfo() without a test, so a target that gets past here must have
    // one.
    if (!out->typeInfo()) return fmt::format("target: {} is not a described component type", out->typeName());
    return {};
}

} // namespace

std::string UiBinding::read(const Json& entry, const ValueContext& context, std::string_view passedType,
                            UiBinding& out) {
    if (!entry.is_object()) return R"(expected {"target": "@Path/To/Object#Type", "operation": "Name", "argument": value})";
    if (auto error = checkKeys(entry); !error.empty()) return error;
    Component* target = nullptr;
    if (auto error = readTarget(entry, context, target); !error.empty()) return error;
    const TypeInfo& type = *target->typeInfo();
    const auto name = entry.find("operation");
    if (name == entry.end() || !name->is_string()) return "missing \"operation\" (an operation's name)";
    const OperationInfo* operation = type.operation(name->get_ref<const std::string&>());
    if (!operation)
        return fmt::format("{} has no operation '{}' ({})", type.name(), name->get_ref<const std::string&>(),
                           operationNames(type));

    // Built in a local and moved to out only at the end, so a failed read leaves out as it was.
    UiBinding binding;
    binding.target_ = target;
    binding.targetType_ = type.name();
    binding.operation_ = operation->name;
    const std::string called = fmt::format("{}.{}", type.name(), operation->name);
    const std::size_t wanted = operation->argumentTypes.size();
    // Past this check wanted is 0 or 1, which the branches below and their use of front() rely on.
    if (wanted > 1) return fmt::format("{} takes {} arguments; a binding passes one at most", called, wanted);
    if (const auto argument = entry.find("argument"); argument != entry.end()) {
        if (wanted == 0) return fmt::format("{} takes no argument, and the binding gives one", called);
        // Operations take their arguments as an array, so an authored 2 is bound as [2].
        // Converting it here reports a bad value when the scene is read, not at the first click.
        if (auto error = operation->bind(Json::array({*argument}), context, binding.bound_); !error.empty())
            return fmt::format("{}: {}", called, error);
        // Dumped JSON is never empty text (an empty string dumps as two quotes), so an empty
        // argument_ can stand for no argument when writing.
        binding.argument_ = argument->dump();
    } else if (wanted == 0) {
        if (auto error = operation->bind(Json::array(), context, binding.bound_); !error.empty())
            return fmt::format("{}: {}", called, error);
    } else if (operation->argumentTypes.front() == passedType) {
        // The type names must match exactly; no conversion between number types is tried. The
        // pointer is kept after this read, so the OperationInfo has to outlive the binding.
        binding.passing_ = operation;
    } else {
        const std::string passes = passedType.empty() ? "passes nothing" : fmt::format("passes a {}", passedType);
        return fmt::format("{} takes an argument ({}); give it one, as the event {}", called,
                           operation->argumentTypes.front(), passes);
    }
    out = std::move(binding);
    return {};
}

Json UiBinding::write(const ValueContext& context) const {
    Json entry{{"target", writeComponentReference(target_.get(), context)}, {"operation", operation_}};
    if (!argument_.empty()) entry["argument"] = Json::parse(argument_);
    return entry;
}

void UiBinding::call(const Component& owner, std::string_view eventName, std::size_t index) const {
    run(owner, eventName, index, nullptr);
}

void UiBinding::call(const Component& owner, std::string_view eventName, std::size_t index, float value) const {
    // Wrapped as JSON so that the event's value reaches the operation by the same route as an
    // authored argument.
    const Json passed = value;
    run(owner, eventName, index, &passed);
}

void UiBinding::call(const Component& owner, std::string_view eventName, std::size_t index, bool value) const {
    const Json passed = value;
    run(owner, eventName, index, &passed);
}

void UiBinding::run(const Component& owner, std::string_view eventName, std::size_t index, const Json* passed) const {
    std::string error;
    // If attempt throws, error is never assigned and stays empty, so the log below covers only
    // failures returned as text.
    CallbackGuard::run(owner, eventName, [&] { error = attempt(passed); });
    if (!error.empty())
        Log::error("{} binding {} of {} on {}: {}.{}: {}", eventName, index, owner.typeName(), owner.sceneObject().path(),
                   targetType_, operation_, error);
}

std::string UiBinding::attempt(const Json* passed) const {
    // The target is looked up on each call, since it may have been removed after the scene was
    // read.
    Component* target = target_.get();
    if (!target) return "its target has been removed";
    if (passing_ && passed) return passing_->invoke(*target, Json::array({*passed}), PlainValues{});
    // The component is handed over at call time, which lets a copied binding use the same bound_
    // on its own target.
    return bound_(*target);
}

UiBinding UiBinding::copiedWith(const CopyMap& map) const {
    UiBinding copy = *this;
    // The names and the resolved operation are kept as they are, which relies on the counterpart
    // being of the same type.
    copy.target_ = map.counterpart(target_.get());
    return copy;
}

} // namespace engine::ui
