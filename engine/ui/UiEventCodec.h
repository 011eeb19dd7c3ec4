#pragma once

#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldCopy.h"
#include "engine/ui/UiBinding.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine {

// A UI event in scene data is the array of its bindings (engine/ui/UiBinding.h); listeners
// attached in code are not scene data.
template <class... Args>
struct FieldCodec<ui::UiEvent<Args...>> {
    static std::string typeName() { return "list of bindings"; }
    static std::string read(const Json& j, ui::UiEvent<Args...>& out, const ValueContext& context) {
        if (!j.is_array()) return "expected an array of bindings";
        std::vector<ui::UiBinding> bindings(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (auto error = ui::UiBinding::read(j[i], context, passedType(), bindings[i]); !error.empty())
                return fmt::format("element {}: {}", i, error);
        }
        out.setBindings(std::move(bindings));
        return {};
    }
    static Json write(const ui::UiEvent<Args...>& event, const ValueContext& context) {
        Json list = Json::array();
        for (const auto& binding : event.bindings()) list.push_back(binding.write(context));
        return list;
    }

private:
    // The type name of the value the event passes to an operation, empty when it passes none.
    static std::string passedType() {
        if constexpr (sizeof...(Args) == 0) return {};
        else return (FieldCodec<Args>::typeName(), ...);
    }
};

// A copy's UI event carries the authored bindings, pointed into the copy; listeners attached
// in code belong to the original.
template <class... Args>
struct FieldCopy<ui::UiEvent<Args...>> {
    static void copyInto(const ui::UiEvent<Args...>& original, ui::UiEvent<Args...>& copy, const CopyMap& map) {
        std::vector<ui::UiBinding> bindings;
        bindings.reserve(original.bindings().size());
        for (const auto& binding : original.bindings()) bindings.push_back(binding.copiedWith(map));
        copy.setBindings(std::move(bindings));
    }
};

} // namespace engine
