#pragma once

#include "packages/android/AndroidJavaObject.h"

#include <string>
#include <string_view>

namespace packages::android {

// A handle on a Java class, for its static fields and methods:
//   AndroidJavaClass intent("android.content.Intent");
//   std::string action = intent.GetStatic<std::string>("ACTION_SEND");
//   AndroidJavaObject prefs = AndroidJavaClass("...").CallStatic<AndroidJavaObject>("getInstance", activity);
// Calls go through the running engine's AndroidBridge as AndroidJavaObject's do, with the same
// answers when they cannot be made. Making the handle calls nothing.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}

    template <class T>
    T GetStatic(std::string_view field) const {
        return fromJava<T>(getStaticField(field, javaKindFor<T>()));
    }
    template <class R = void, class... A>
    R CallStatic(std::string_view method, const A&... arguments) const {
        return fromJava<R>(callStaticMethod(method, JavaArguments{toJava(arguments)...}, javaKindFor<R>()));
    }

    const std::string& className() const { return className_; }

private:
    JavaValue getStaticField(std::string_view field, JavaKind wanted) const;
    JavaValue callStaticMethod(std::string_view method, const JavaArguments& arguments, JavaKind wanted) const;

    std::string className_;
};

} // namespace packages::android
