#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCopy.h"
#include "engine/scene/TypeInfo.h"

#include <fmt/format.h>

#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine {

// Handed to a component class's static describe() to list its fields, operations and
// checks once:
//   static void describe(TypeBuilder<LoadingController>& b) {
//       b.field("TimeToLoad", &LoadingController::TimeToLoad);
//       b.operation("DisplayLoading", &LoadingController::DisplayLoading);
//   }
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        info_.addField(FieldInfo{
            std::move(name), FieldCodec<V>::typeName(),
            [member](Component& c, const Json& j, const ValueContext& context) {
                return FieldCodec<V>::read(j, static_cast<T&>(c).*member, context);
            },
            [member](const Component& c, const ValueContext& context) {
                return FieldCodec<V>::write(static_cast<const T&>(c).*member, context);
            },
            [member](const Component& original, Component& copy, const CopyMap& map) {
                static_cast<T&>(copy).*member = FieldCopy<V>::copy(static_cast<const T&>(original).*member, map);
            }});
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*method)(A...)) {
        info_.addOperation(OperationInfo{
            std::move(name), {FieldCodec<std::decay_t<A>>::typeName()...},
            [method](Component& c, const Json& args, const ValueContext& context) {
                return call(static_cast<T&>(c), method, args, context, std::index_sequence_for<A...>{});
            }});
        return *this;
    }

    // A check over the whole component once its fields are set (e.g. tables of equal length).
    TypeBuilder& check(std::function<std::string(const T&)> rule) {
        info_.addCheck([rule = std::move(rule)](const Component& c) { return rule(static_cast<const T&>(c)); });
        return *this;
    }

private:
    template <class R, class... A, std::size_t... I>
    static std::string call(T& self, R (T::*method)(A...), const Json& args, const ValueContext& context,
                            std::index_sequence<I...>) {
        const Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
        if (list.size() != sizeof...(A))
            return fmt::format("expects {} argument(s), got {}", sizeof...(A), list.size());
        std::tuple<std::decay_t<A>...> values{};
        std::string error;
        ((error.empty() ? (error = argument<I>(list[I], std::get<I>(values), context), 0) : 0), ...);
        if (!error.empty()) return error;
        try {
            if constexpr (std::is_same_v<R, Routine>) {
                self.startRoutine((self.*method)(std::get<I>(values)...));
            } else {
                (self.*method)(std::get<I>(values)...);
            }
        } catch (const std::exception& e) {
            return fmt::format("failed: {}", e.what());
        }
        return {};
    }

    template <std::size_t I, class V>
    static std::string argument(const Json& j, V& out, const ValueContext& context) {
        auto error = FieldCodec<V>::read(j, out, context);
        return error.empty() ? error : fmt::format("argument {}: {}", I + 1, error);
    }

    TypeInfo& info_;
};

} // namespace engine
