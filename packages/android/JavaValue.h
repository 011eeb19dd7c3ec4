#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace packages::android {

class JavaInstance;

// A Java object as the bridge passes it: null is the null object.
using JavaObject = std::shared_ptr<JavaInstance>;

// The kinds of value that cross the bridge; Void is "no value" (a method that returns nothing,
// or a call that wants no result).
enum class JavaKind { Void, String, Int, Float, Long, Bool, Object };

// One argument or result. std::monostate stands for no value.
using JavaValue = std::variant<std::monostate, std::string, int32_t, float, int64_t, bool, JavaObject>;
using JavaArguments = std::vector<JavaValue>;

JavaKind kindOf(const JavaValue& value);
// "void", "string", "int", "float", "long", "bool", "object".
std::string_view kindName(JavaKind kind);
// "(string, int)": a list of kinds as a Java signature reads.
std::string signatureOf(const std::vector<JavaKind>& kinds);
std::vector<JavaKind> kindsOf(const JavaArguments& arguments);
// The value as the trace writes it: strings, numbers and booleans as themselves, an object as
// its class name, the null object and no value as null.
nlohmann::json traceValue(const JavaValue& value);

// The C++ argument types a call takes, each to its Java kind: text is a Java string, int32_t an
// int, int64_t a long, float, bool.
inline JavaValue toJava(const char* value) { return std::string(value); }
inline JavaValue toJava(std::string_view value) { return std::string(value); }
inline JavaValue toJava(const std::string& value) { return value; }
inline JavaValue toJava(int32_t value) { return value; }
inline JavaValue toJava(int64_t value) { return value; }
inline JavaValue toJava(float value) { return value; }
inline JavaValue toJava(bool value) { return value; }
// Java methods the game calls take no double: say which kind is meant.
JavaValue toJava(double value) = delete;

} // namespace packages::android
