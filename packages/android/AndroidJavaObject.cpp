/*
 * Connects object handles to the running engine's bridge, which makes their objects and runs their
 * methods; without a bridge both give no value.
 */
#include "packages/android/AndroidJavaObject.h"

#include "packages/android/AndroidBridge.h"
#include "packages/android/JavaClass.h"
#include "packages/android/JavaInstance.h"

namespace packages::android {

AndroidJavaObject AndroidJavaObject::wrap(JavaObject instance) {
    // Read before the move below empties instance; a null object has no class to ask and gets an
    // empty name.
    std::string className = instance ? instance->className() : std::string();
    return AndroidJavaObject(std::move(instance), std::move(className));
}

AndroidJavaObject AndroidJavaObject::construct(std::string className, const JavaArguments& arguments) {
    AndroidBridge* bridge = AndroidBridge::reach(className, JavaClass::kConstructor);
    JavaValue made = bridge ? bridge->construct(className, arguments) : JavaValue{};
    JavaObject* object = std::get_if<JavaObject>(&made);
    // The name is kept even when nothing was made, so that callMethod can still pass the bridge a
    // class for the null object.
    return AndroidJavaObject(object ? std::move(*object) : nullptr, std::move(className));
}

JavaValue AndroidJavaObject::callMethod(std::string_view method, const JavaArguments& arguments, JavaKind wanted) const {
    AndroidBridge* bridge = AndroidBridge::reach(className_, method);
    return bridge ? bridge->call(instance_, className_, method, arguments, wanted) : JavaValue{};
}

} // namespace packages::android
