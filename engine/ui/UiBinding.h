#pragma once

#include "engine/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Component;
class CopyMap;
class ValueContext;
struct OperationInfo;
} // namespace engine

namespace engine::ui {

// One call a UI event makes, as scene data authors it: a public operation of a component, by
// name, with the argument the scene gives, or with the value the event passes (a slider's
// value) when the scene gives none and the operation takes that type.
//   {"target": "@Canvas/Menu#MainMenuManager", "operation": "OnclickBtn", "argument": 2}
// Everything is resolved and checked when it is read, through the target's description.
class UiBinding {
public:
    // Reads one binding; passedType names the type of the value the event passes (empty for
    // none). Returns what is wrong, or empty with out set.
    static std::string read(const nlohmann::json& entry, const ValueContext& context, std::string_view passedType,
                            UiBinding& out);
    nlohmann::json write(const ValueContext& context) const;
    // The same binding for a copy of its tree: a target inside the copied tree becomes its
    // counterpart in the copy; one outside it stays.
    UiBinding copiedWith(const CopyMap& map) const;

    // Makes the call for the event eventName of owner (binding number index), as guarded game
    // code; a failure, or a target that has gone, is logged.
    void call(const Component& owner, std::string_view eventName, std::size_t index) const;
    void call(const Component& owner, std::string_view eventName, std::size_t index, float value) const;
    void call(const Component& owner, std::string_view eventName, std::size_t index, bool value) const;

private:
    void run(const Component& owner, std::string_view eventName, std::size_t index, const nlohmann::json* passed) const;
    std::string attempt(const nlohmann::json* passed) const;

    Ref<Component> target_;
    std::string targetType_;
    std::string operation_;
    // The authored argument as JSON text; empty when the scene gives none.
    std::string argument_;
    // The operation, when it takes the event's value.
    const OperationInfo* passing_ = nullptr;
    // Otherwise the call, its argument converted at load.
    std::function<std::string(Component&)> bound_;
};

} // namespace engine::ui
