#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// Specialise for an enumeration to make it usable in scene data and operation arguments:
//   template <> struct EnumTraits<Scenes> {
//       static constexpr std::string_view typeName = "Scenes";
//       static constexpr std::array<std::pair<std::string_view, Scenes>, 2> values{...};
//   };
template <class E>
struct EnumTraits;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::values; };

// The enumerator's name, as scenes are loaded by it ("GamePlay").
template <DescribedEnum E>
constexpr std::string_view enumName(E value) {
    for (const auto& [name, v] : EnumTraits<E>::values)
        if (v == value) return name;
    return {};
}

template <DescribedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
    for (const auto& [n, v] : EnumTraits<E>::values)
        if (n == name) return v;
    return std::nullopt;
}

} // namespace engine
