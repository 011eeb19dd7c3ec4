/*
 * Passes static reads and calls on a class handle to the running engine's bridge. The bridge is
 * looked up for each call, so the handle holds just a name; without one, the empty JavaValue
 * becomes the result type's default in fromJava.
 */
#include "packages/android/AndroidJavaClass.h"

#include "packages/android/AndroidBridge.h"

namespace packages::android {

JavaValue AndroidJavaClass::getStaticField(std::string_view field, JavaKind wanted) const {
    AndroidBridge* bridge = AndroidBridge::reach(className_, field);
    return bridge ? bridge->getStatic(className_, field, wanted) : JavaValue{};
}

JavaValue AndroidJavaClass::callStaticMethod(std::string_view method, const JavaArguments& arguments, JavaKind wanted) const {
    AndroidBridge* bridge = AndroidBridge::reach(className_, method);
    return bridge ? bridge->callStatic(className_, method, arguments, wanted) : JavaValue{};
}

} // namespace packages::android
