/*
 * Sorts bridge values by kind and turns kinds and values into text or JSON. The kind comes from
 * the variant's active alternative, so kindOf is the one place that ties C++ types to Java kinds.
 * kindsOf applies it to a whole argument list, and signatureOf prints such a list.
 */
#include "packages/android/JavaValue.h"

#include "packages/android/JavaInstance.h"

#include <nlohmann/json.hpp>

#include <type_traits>

namespace packages::android {

// A null JavaObject still counts as Object; Void is left for std::monostate alone.
JavaKind kindOf(const JavaValue& value) {
    return std::visit(
        [](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) return JavaKind::String;
            else if constexpr (std::is_same_v<V, int32_t>) return JavaKind::Int;
            else if constexpr (std::is_same_v<V, float>) return JavaKind::Float;
            else if constexpr (std::is_same_v<V, int64_t>) return JavaKind::Long;
            else if constexpr (std::is_same_v<V, bool>) return JavaKind::Bool;
            else if constexpr (std::is_same_v<V, JavaObject>) return JavaKind::Object;
            else return JavaKind::Void;
        },
        value);
}

std::string_view kindName(JavaKind kind) {
    switch (kind) {
    case JavaKind::Void: return "void";
    case JavaKind::String: return "string";
    case JavaKind::Int: return "int";
    case JavaKind::Float: return "float";
    case JavaKind::Long: return "long";
    case JavaKind::Bool: return "bool";
    case JavaKind::Object: return "object";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "void";
}

std::string signatureOf(const std::vector<JavaKind>& kinds) {
    std::string text = "(";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) text += ", ";
        text += kindName(kinds[i]);
    }
    return text + ")";
}

// Keeps order and length, so the result can be compared with a method's parameters position by
// position.
std::vector<JavaKind> kindsOf(const JavaArguments& arguments) {
    std::vector<JavaKind> kinds;
    kinds.reserve(arguments.size());
    for (const JavaValue& argument : arguments) kinds.push_back(kindOf(argument));
    return kinds;
}

// The lambda names its return type because the branches yield different ones. A float widens to
// double in JSON, so 0.1f is written as about 0.100000001.
nlohmann::json traceValue(const JavaValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<V, JavaObject>) return v ? nlohmann::json(v->className()) : nlohmann::json(nullptr);
            else return v;
        },
        value);
}

} // namespace packages::android
