/*
 * Converts component field values to and from JSON, with the codec picked at compile time from the
 * field's type. The codecs hold no state: every function is static, and what a value needs from
 * its surroundings comes in through the ValueContext. Scalars, strings and enums ignore that
 * context, while object and component references depend on it. Vectors and lists hand each element
 * to the element type's codec and put its index in front of any error, so a message tells the way
 * down to the bad value.
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "engine/scene/ValueContext.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class Component;
class SceneObject;

using Json = nlohmann::json;

// Reads a field value of type V from scene data and writes it back. read() returns an
// empty string on success, otherwise what is wrong with the value; it leaves `out`
// unchanged on failure. One specialisation per kind of value the scenes can hold.
template <class V, class Enable = void>
struct FieldCodec;

// No coercion: 0, 1 and "true" are refused, since only a JSON true or false passes is_boolean().
template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static std::string read(const Json& j, bool& out, const ValueContext&) {
        if (!j.is_boolean()) return "expected a bool";
        out = j.get<bool>();
        return {};
    }
    static Json write(const bool& v, const ValueContext&) { return v; }
};

template <>
struct FieldCodec<int32_t> {
    static std::string typeName() { return "int"; }
    static std::string read(const Json& j, int32_t& out, const ValueContext&) {
        // True for signed and unsigned integers alike, but not for 3.0, which the parser stores as
        // floating point.
        if (!j.is_number_integer()) return "expected an integer";
        // Above INT64_MAX the parser keeps the number unsigned; reading it signed would wrap.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return "integer out of the 32-bit range";
        // Whatever is left fits int64_t, so the range test below works on the true value; it is
        // what refuses -2147483649, one below the smallest int32_t.
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return "integer out of the 32-bit range";
        out = static_cast<int32_t>(v);
        return {};
    }
    static Json write(const int32_t& v, const ValueContext&) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string typeName() { return "float"; }
    static std::string read(const Json& j, float& out, const ValueContext&) {
        // Integers pass too, so scene data may say 1 where 1.0 is meant.
        if (!j.is_number()) return "expected a number";
        const double v = j.get<double>();
        // Tested as a double, before narrowing: 1e39 is a fine double but lies above the largest
        // float (about 3.4e38), and converting it would be undefined.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return "number out of float range";
        out = static_cast<float>(v);
        return {};
    }
    // JSON holds the float widened to double, which is exact, so reading it back gives the same
    // float even though 0.1f then prints with more digits than 0.1.
    static Json write(const float& v, const ValueContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static std::string read(const Json& j, std::string& out, const ValueContext&) {
        if (!j.is_string()) return "expected a string";
        out = j.get<std::string>();
        return {};
    }
    static Json write(const std::string& v, const ValueContext&) { return v; }
};

// Vectors and colours are arrays of numbers: [x, y, z], [r, g, b, a].
template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static std::string typeName() { return fmt::format("vec{}", N); }
    static std::string read(const Json& j, Vec& out, const ValueContext& context) {
        // The length must match exactly: a missing component is not filled in and an extra one is
        // not dropped.
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N))
            return fmt::format("expected an array of {} numbers", N);
        // Filled apart from out, because a later element may still fail: [1, 2, "x"] for a vec3
        // gives "element 2: expected a number" after two good elements.
        Vec v{};
        for (glm::length_t i = 0; i < N; ++i) {
            if (auto error = FieldCodec<float>::read(j[static_cast<std::size_t>(i)], v[i], context); !error.empty())
                return fmt::format("element {}: {}", i, error);
        }
        out = v;
        return {};
    }
    static Json write(const Vec& v, const ValueContext&) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Takes a value by name or by number and writes the name, so a number in scene data turns into a
// name once the field is written again.
template <DescribedEnum E>
struct FieldCodec<E> {
    static std::string typeName() { return std::string(EnumTraits<E>::typeName); }
    static std::string read(const Json& j, E& out, const ValueContext&) {
        if (j.is_string()) {
            if (auto v = enumFromName<E>(j.get<std::string>())) {
                out = *v;
                return {};
            }
            return fmt::format("'{}' is not a {}", j.get<std::string>(), typeName());
        }
        if (j.is_number_integer()) {
            // Without this, 18446744073709551615 would wrap to -1 in the signed read below and
            // could match an enumerator of that value.
            if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return fmt::format("{} is not a value of {}", j.dump(), typeName());
            const auto n = j.get<int64_t>();
            // Only numbers listed in EnumTraits are accepted, so no cast can put an undescribed
            // value into the field.
            for (const auto& [name, v] : EnumTraits<E>::values) {
                if (static_cast<int64_t>(v) == n) {
                    out = v;
                    return {};
                }
            }
            return fmt::format("{} is not a value of {}", n, typeName());
        }
        return fmt::format("expected a {} name", typeName());
    }
    static Json write(const E& v, const ValueContext&) { return std::string(enumName(v)); }
};

// "@Path/To/Object" names an object of the scene (or template) being built; any other
// string is a template path; null is no object.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string typeName() { return "object"; }
    static std::string read(const Json& j, Ref<SceneObject>& out, const ValueContext& context);
    static Json write(const Ref<SceneObject>& v, const ValueContext& context);
};

// "@Path/To/Object#Type" names a component; "@Path/To/Object" the first component of the
// field's type (the one isFieldType accepts) on that object.
std::string readComponentReference(const Json& j, Component*& out,
                                   const std::function<bool(const Component&)>& isFieldType,
                                   const ValueContext& context);
Json writeComponentReference(const Component* component, const ValueContext& context);

// T must be a complete type wherever this is instantiated, because both is_base_of and
// dynamic_cast need its definition.
template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static std::string typeName() { return "component"; }
    static std::string read(const Json& j, Ref<T>& out, const ValueContext& context) {
        Component* found = nullptr;
        // Carries T into readComponentReference, which is not a template and so cannot test for
        // the field's type itself.
        const auto isFieldType = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if (auto error = readComponentReference(j, found, isFieldType, context); !error.empty()) return error;
        // No error and nothing found means the data names no component, which empties the field
        // rather than failing.
        if (!found) {
            out = nullptr;
            return {};
        }
        // A "#Type" reference can name a component of another type, so the result is checked again
        // here; classes derived from T pass.
        T* typed = dynamic_cast<T*>(found);
        if (!typed) return fmt::format("'{}' is not a component of the field's type", j.get<std::string>());
        out = typed;
        return {};
    }
    static Json write(const Ref<T>& v, const ValueContext& context) {
        return writeComponentReference(v.get(), context);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string typeName() { return "list of " + FieldCodec<V>::typeName(); }
    static std::string read(const Json& j, std::vector<V>& out, const ValueContext& context) {
        if (!j.is_array()) return "expected an array";
        // Elements are read into fresh defaults, not over the list's earlier contents, so V must
        // be default constructible. A failure at any index drops this vector and leaves out as it
        // was.
        std::vector<V> values(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (auto error = FieldCodec<V>::read(j[i], values[i], context); !error.empty())
                return fmt::format("element {}: {}", i, error);
        }
        out = std::move(values);
        return {};
    }
    static Json write(const std::vector<V>& v, const ValueContext& context) {
        // Starts as an array, not as a default Json, which is null: an empty list must come out as
        // [] or read() would refuse it.
        Json a = Json::array();
        for (const auto& item : v) a.push_back(FieldCodec<V>::write(item, context));
        return a;
    }
};

} // namespace engine
