#pragma once

#include "packages/android/AndroidJavaObject.h"

#include <memory>
#include <string_view>

namespace packages::android {

class JavaClass;

// The engine's Java player class: where Java code and the game find the current activity.
class JavaPlayer {
public:
    static constexpr std::string_view kClassName = "org.hitch.engine.HitchPlayer";
    static constexpr std::string_view kCurrentActivity = "currentActivity";

    // The current activity, read from the player class's static field through the bridge.
    static AndroidJavaObject currentActivity();
    // The desktop player class, holding activity as its current one.
    static std::shared_ptr<JavaClass> javaClass(JavaObject activity);
};

} // namespace packages::android
