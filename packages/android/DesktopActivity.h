#pragma once

#include "packages/android/JavaInstance.h"

#include <memory>
#include <string>
#include <string_view>

namespace packages::android {

class DesktopIntent;
class JavaClass;

// The desktop's current activity. startActivity(intent) with a plain-text share intent
// (ACTION_SEND, "text/plain") puts its text on the clipboard when the video subsystem is up
// (a window is open) and logs it either way; any other intent has nothing on the desktop to
// handle it and is only logged.
class DesktopActivity : public JavaInstance {
public:
    static constexpr std::string_view kClassName = "org.hitch.engine.HitchActivity";

    static std::shared_ptr<JavaClass> javaClass();

    DesktopActivity() : JavaInstance(std::string(kClassName)) {}

    void startActivity(const DesktopIntent& intent) const;
};

} // namespace packages::android
