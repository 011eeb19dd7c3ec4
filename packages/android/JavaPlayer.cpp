/*
 * Publishes the current activity as a static field of a desktop Java class and reads it back
 * through the bridge, both sides using the same two name constants.
 */
#include "packages/android/JavaPlayer.h"

#include "packages/android/AndroidJavaClass.h"
#include "packages/android/JavaClass.h"

#include <string>

namespace packages::android {

AndroidJavaObject JavaPlayer::currentActivity() {
    return AndroidJavaClass(std::string(kClassName)).GetStatic<AndroidJavaObject>(kCurrentActivity);
}

std::shared_ptr<JavaClass> JavaPlayer::javaClass(JavaObject activity) {
    auto player = std::make_shared<JavaClass>(std::string(kClassName));
    player->staticField(std::string(kCurrentActivity), std::move(activity));
    return player;
}

} // namespace packages::android
