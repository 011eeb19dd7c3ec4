/*
 * Registers the initializer as a Java class whose single instance is made on demand. Of the calls
 * it takes, CurrentLoadedScene alone changes state; the others are accepted and give no value.
 */
#include "packages/android/DesktopInitializer.h"

#include "packages/android/JavaClass.h"

namespace packages::android {

std::shared_ptr<JavaClass> DesktopInitializer::javaClass() {
    using K = JavaKind;
    const auto hears = [](JavaInstance*, const JavaArguments&) -> JavaValue { return {}; };
    auto initializer = std::make_shared<JavaClass>(std::string(kClassName));
    // A pointer to a pointer: copies of the lambda share the inner JavaObject, so the instance set
    // by one call is found by the next.
    auto instance = std::make_shared<JavaObject>(); // the one of this run, made on the first getInstance
    initializer
        ->staticMethod("getInstance", {K::Object}, K::Object,
                       [instance](JavaInstance*, const JavaArguments&) -> JavaValue {
                           if (!*instance) *instance = std::make_shared<DesktopInitializer>();
                           return *instance;
                       })
        .method("CurrentLoadedScene", {K::Object, K::String, K::String, K::String}, K::Void,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    // a[0] is the activity and a[1] the scene; the level and unlocked strings are
                    // not kept.
                    instanceAs<DesktopInitializer>(self).currentScene_ = std::get<std::string>(a[1]);
                    return {};
                })
        .method("SetHandler", {K::Object}, K::Void, hears)
        .method("updateWaitTime", {K::Long}, K::Void, hears)
        .method("ReadyToClose", {K::Object, K::Long}, K::Void, hears)
        .method("CancelToClose", {K::Object}, K::Void, hears);
    return initializer;
}

} // namespace packages::android
