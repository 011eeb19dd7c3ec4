#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/CopyMap.h"

#include <type_traits>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// How a field's value is carried over to a copy of its component: plain values as they are,
// references into the copied tree to the same part of the copy, references that lead outside
// it unchanged. One specialisation per kind of value that holds references.
template <class V, class Enable = void>
struct FieldCopy {
    static V copy(const V& value, const CopyMap&) { return value; }
};

template <>
struct FieldCopy<Ref<SceneObject>> {
    static Ref<SceneObject> copy(const Ref<SceneObject>& value, const CopyMap& map) {
        return map.counterpart(value.get());
    }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldCopy<Ref<T>> {
    static Ref<T> copy(const Ref<T>& value, const CopyMap& map) {
        // A component of the copy is made from the same description as its original: it is a T too.
        return static_cast<T*>(map.counterpart(value.get()));
    }
};

template <class V>
struct FieldCopy<std::vector<V>> {
    static std::vector<V> copy(const std::vector<V>& values, const CopyMap& map) {
        std::vector<V> out;
        out.reserve(values.size());
        for (const V& value : values) out.push_back(FieldCopy<V>::copy(value, map));
        return out;
    }
};

// Sets copy from original the way FieldCopy<V> says: values that cannot be assigned (a UI
// event with its listeners) fill the copy in place with copyInto.
template <class V>
void copyField(const V& original, V& copy, const CopyMap& map) {
    if constexpr (requires { FieldCopy<V>::copyInto(original, copy, map); }) FieldCopy<V>::copyInto(original, copy, map);
    else copy = FieldCopy<V>::copy(original, map);
}

} // namespace engine
