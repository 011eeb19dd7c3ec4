#pragma once

#include "packages/android/JavaInstance.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace packages::android {

class JavaClass;

// The desktop android.content.Intent: an action, a MIME type and string extras, with the
// static names Android gives the share action and its extras.
class DesktopIntent : public JavaInstance {
public:
    static constexpr std::string_view kClassName = "android.content.Intent";
    static constexpr std::string_view kActionSend = "android.intent.action.SEND";
    static constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr std::string_view kExtraTitle = "android.intent.extra.TITLE";
    static constexpr std::string_view kExtraText = "android.intent.extra.TEXT";

    // The class: a constructor without arguments; "ACTION_SEND", "EXTRA_SUBJECT", "EXTRA_TITLE",
    // "EXTRA_TEXT"; setAction, setType and putExtra(string, string), each answering the intent.
    static std::shared_ptr<JavaClass> javaClass();

    DesktopIntent() : JavaInstance(std::string(kClassName)) {}

    const std::string& action() const { return action_; }
    const std::string& type() const { return type_; }
    // The extra of that name, or null when none was put.
    const std::string* extra(std::string_view name) const;

private:
    std::string action_;
    std::string type_;
    std::map<std::string, std::string, std::less<>> extras_;
};

} // namespace packages::android
