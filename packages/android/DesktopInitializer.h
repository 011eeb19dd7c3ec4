#pragma once

#include "packages/android/JavaInstance.h"

#include <memory>
#include <string>
#include <string_view>

namespace packages::android {

class JavaClass;

// The desktop stand-in for the publisher's initializer: getInstance(activity) answers the one
// initializer of the run, which hears CurrentLoadedScene(activity, scene, level, unlocked),
// SetHandler(activity), updateWaitTime(long), ReadyToClose(activity, long) and
// CancelToClose(activity). The publisher's layer lies outside the game; on the desktop the
// calls only reach the trace (as every bridge call does) and the last scene reported is kept.
class DesktopInitializer : public JavaInstance {
public:
    static constexpr std::string_view kClassName = "com.quillmore.QuillmoreInitializer";

    static std::shared_ptr<JavaClass> javaClass();

    DesktopInitializer() : JavaInstance(std::string(kClassName)) {}

    const std::string& currentScene() const { return currentScene_; }

private:
    std::string currentScene_;
};

} // namespace packages::android
