#pragma once

#include "engine/core/FolderResolver.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldBounds.h"
#include "engine/scene/FieldCopy.h"
#include "engine/scene/TypeInfo.h"

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <memory>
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
                copyField(static_cast<const T&>(original).*member, static_cast<T&>(copy).*member, map);
            }});
        return *this;
    }

    // Run-time state: a data member the trace and tests read, which scene files cannot set
    // and copies do not carry (caches, counters, what the component worked out).
    template <class V>
    TypeBuilder& runtime(std::string name, V T::*member) {
        addProperty<V>(std::move(name), false, [member](const Component* c) { return static_cast<const T*>(c)->*member; },
                       {});
        return *this;
    }

    // A getter and setter pair, e.g. property<float>("sfxVolume", &T::sfxVolume, &T::sfxVolume).
    // Without a setter the property is read-only.
    template <class V>
    TypeBuilder& property(std::string name, V (T::*getter)(), void (T::*setter)(V) = nullptr) {
        Setter<V> set;
        if (setter) set = [setter](Component* c, const V& v) { (static_cast<T*>(c)->*setter)(v); };
        addProperty<V>(std::move(name), false,
                       [getter](const Component* c) { return (const_cast<T*>(static_cast<const T*>(c))->*getter)(); },
                       std::move(set));
        return *this;
    }
    template <class V>
    TypeBuilder& property(std::string name, V (T::*getter)() const, void (T::*setter)(V) = nullptr) {
        Setter<V> set;
        if (setter) set = [setter](Component* c, const V& v) { (static_cast<T*>(c)->*setter)(v); };
        addProperty<V>(std::move(name), false, [getter](const Component* c) { return (static_cast<const T*>(c)->*getter)(); },
                       std::move(set));
        return *this;
    }

    // A static value of the class through its getter and setter functions.
    template <class V>
    TypeBuilder& staticProperty(std::string name, V (*getter)(), void (*setter)(V) = nullptr) {
        Setter<V> set;
        if (setter) set = [setter](Component*, const V& v) { setter(v); };
        addProperty<V>(std::move(name), true, [getter](const Component*) { return getter(); }, std::move(set));
        return *this;
    }

    // A static data member of the class, read and written directly.
    template <class V>
    TypeBuilder& staticField(std::string name, V* variable) {
        addProperty<V>(std::move(name), true, [variable](const Component*) { return *variable; },
                       [variable](Component*, const V& v) { *variable = v; });
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*method)(A...)) {
        addOperation<R, A...>(std::move(name), method);
        return *this;
    }
    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*method)(A...) const) {
        addOperation<R, A...>(std::move(name), method);
        return *this;
    }

    // A check over the whole component once its fields are set (e.g. tables of equal length).
    TypeBuilder& check(std::function<std::string(const T&)> rule) {
        info_.addCheck([rule = std::move(rule)](const Component& c) { return rule(static_cast<const T&>(c)); });
        return *this;
    }

    // A check that every number of a field lies within limits ("size: [3e+38, 1, 1] is outside
    // 0.0001..10000"). Checks run in the order they are listed, so list this after any check
    // with a more particular message for the same field (a size above 0).
    template <class V>
    TypeBuilder& bounds(std::string name, V T::*member, FieldBounds limits) {
        info_.addCheck([name = std::move(name), member, limits](const Component& c) {
            return limits.fault(name, static_cast<const T&>(c).*member);
        });
        return *this;
    }

    // A check that a field naming content by resource path (a font, a sprite) stays inside the
    // content folder; empty names nothing and is fine. The file itself is read later, by its
    // library, which follows links too (FolderResolver).
    TypeBuilder& contentPath(std::string name, std::string T::*member) {
        info_.addCheck([name = std::move(name), member](const Component& c) {
            const std::string& path = static_cast<const T&>(c).*member;
            const std::string outside = path.empty() ? std::string() : FolderResolver::outsideFault(path, FolderResolver::kContentFolder);
            return outside.empty() ? outside : fmt::format("{}: {}", name, outside);
        });
        return *this;
    }

private:
    template <class V>
    using Setter = std::function<void(Component*, const V&)>;

    // A getter (component to value) and an optional setter become one described property.
    template <class V, class Get>
    void addProperty(std::string name, bool isStatic, Get get, Setter<V> set) {
        PropertyInfo property{std::move(name), FieldCodec<V>::typeName(), isStatic,
                              [get](const Component* c, const ValueContext& context) {
                                  return FieldCodec<V>::write(get(c), context);
                              },
                              {}};
        if (set) {
            property.set = [set = std::move(set)](Component* c, const Json& j, const ValueContext& context) {
                V value{};
                if (auto error = FieldCodec<V>::read(j, value, context); !error.empty()) return error;
                set(c, value);
                return std::string();
            };
        }
        info_.addProperty(std::move(property));
    }

    template <class R, class... A, class M>
    void addOperation(std::string name, M method) {
        using Values = std::tuple<std::decay_t<A>...>;
        using Indices = std::index_sequence_for<A...>;
        info_.addOperation(OperationInfo{
            std::move(name), {FieldCodec<std::decay_t<A>>::typeName()...},
            [method](Component& c, const Json& args, const ValueContext& context) {
                Values values{};
                if (auto error = readArguments(args, values, context, Indices{}); !error.empty()) return error;
                return callWith<R>(static_cast<T&>(c), method, values, Indices{});
            },
            [method](const Json& args, const ValueContext& context, BoundCall& out) {
                auto values = std::make_shared<Values>();
                if (auto error = readArguments(args, *values, context, Indices{}); !error.empty()) return error;
                out = [method, values](Component& c) { return callWith<R>(static_cast<T&>(c), method, *values, Indices{}); };
                return std::string();
            }});
    }

    // A single argument may be given bare; null is no arguments.
    template <class Values, std::size_t... I>
    static std::string readArguments(const Json& args, Values& values, const ValueContext& context,
                                     std::index_sequence<I...>) {
        const Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
        if (list.size() != sizeof...(I)) return fmt::format("expects {} argument(s), got {}", sizeof...(I), list.size());
        std::string error;
        ((error.empty() ? (error = argument<I>(list[I], std::get<I>(values), context), 0) : 0), ...);
        return error;
    }

    template <class R, class M, class Values, std::size_t... I>
    static std::string callWith(T& self, M method, Values& values, std::index_sequence<I...>) {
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
