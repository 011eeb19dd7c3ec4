#pragma once

#include "packages/android/JavaValue.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace packages::android {

// A handle on a Java object, shaped like an engine's Java bridge:
//   AndroidJavaObject intent("android.content.Intent");
//   intent.Call("setType", "text/plain");
//   std::string text = prefs.Call<std::string>("getString", key, "");
// Arguments are strings, int32_t, int64_t (a Java long), float, bool and other objects. Every
// call goes through the running engine's AndroidBridge, which records it in the trace. A call
// the bridge cannot make (no such class, method or overload, a result of another kind, a null
// object) is logged once per class and method and gives the null object, 0, false or "".
// Main thread only.
class AndroidJavaObject {
public:
    // The null object.
    AndroidJavaObject() = default;
    // A new object of className, made by its constructor for these arguments; the null object
    // when there is no such class or constructor.
    template <class... A>
    explicit AndroidJavaObject(std::string className, const A&... constructorArguments);

    // A handle on an object the bridge already holds (a result, a static field).
    static AndroidJavaObject wrap(JavaObject instance);

    template <class R = void, class... A>
    R Call(std::string_view method, const A&... arguments) const;

    bool isNull() const { return instance_ == nullptr; }
    explicit operator bool() const { return !isNull(); }
    // The object's class, or the class it was asked to be when it could not be made.
    const std::string& className() const { return className_; }
    const JavaObject& instance() const { return instance_; }

private:
    AndroidJavaObject(JavaObject instance, std::string className)
        : instance_(std::move(instance)), className_(std::move(className)) {}
    static AndroidJavaObject construct(std::string className, const JavaArguments& arguments);
    JavaValue callMethod(std::string_view method, const JavaArguments& arguments, JavaKind wanted) const;

    JavaObject instance_;
    std::string className_;
};

inline JavaValue toJava(const AndroidJavaObject& object) { return object.instance(); }

// The Java kind a C++ result type reads (void: no result wanted).
template <class R>
constexpr JavaKind javaKindFor() {
    if constexpr (std::is_void_v<R>) return JavaKind::Void;
    else if constexpr (std::is_same_v<R, std::string>) return JavaKind::String;
    else if constexpr (std::is_same_v<R, int32_t>) return JavaKind::Int;
    else if constexpr (std::is_same_v<R, float>) return JavaKind::Float;
    else if constexpr (std::is_same_v<R, int64_t>) return JavaKind::Long;
    else if constexpr (std::is_same_v<R, bool>) return JavaKind::Bool;
    else {
        static_assert(std::is_same_v<R, AndroidJavaObject>,
                      "a Java result is a string, int32_t, float, int64_t, bool or AndroidJavaObject");
        return JavaKind::Object;
    }
}

// The result as R; no value (a failed call) reads as R's default, the null object for objects.
template <class R>
R fromJava(JavaValue value) {
    if constexpr (std::is_void_v<R>) {
        (void)value;
    } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
        JavaObject* object = std::get_if<JavaObject>(&value);
        return AndroidJavaObject::wrap(object ? std::move(*object) : nullptr);
    } else {
        R* held = std::get_if<R>(&value);
        return held ? std::move(*held) : R{};
    }
}

template <class... A>
AndroidJavaObject::AndroidJavaObject(std::string className, const A&... constructorArguments)
    : AndroidJavaObject(construct(std::move(className), JavaArguments{toJava(constructorArguments)...})) {}

template <class R, class... A>
R AndroidJavaObject::Call(std::string_view method, const A&... arguments) const {
    return fromJava<R>(callMethod(method, JavaArguments{toJava(arguments)...}, javaKindFor<R>()));
}

} // namespace packages::android
