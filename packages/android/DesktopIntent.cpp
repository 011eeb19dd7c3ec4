/*
 * Describes the intent as a Java class: static names, a constructor and setters that fill the
 * action, type and extras. DesktopActivity later reads these from the C++ side and compares them
 * with the same constants that the static fields give the game.
 */
#include "packages/android/DesktopIntent.h"

#include "packages/android/JavaClass.h"

namespace packages::android {

std::shared_ptr<JavaClass> DesktopIntent::javaClass() {
    using K = JavaKind;
    auto intent = std::make_shared<JavaClass>(std::string(kClassName));
    intent->staticField("ACTION_SEND", std::string(kActionSend))
        .staticField("EXTRA_SUBJECT", std::string(kExtraSubject))
        .staticField("EXTRA_TITLE", std::string(kExtraTitle))
        .staticField("EXTRA_TEXT", std::string(kExtraText))
        .constructor({}, [](JavaInstance*, const JavaArguments&) -> JavaValue { return JavaObject(std::make_shared<DesktopIntent>()); })
        // Each setter answers the intent itself, as Java's do.
        .method("setAction", {K::String}, K::Object,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    instanceAs<DesktopIntent>(self).action_ = std::get<std::string>(a[0]);
                    // Hands back a shared owner of this same object, so that chained calls go on
                    // filling one intent. It needs an object owned by a shared_ptr, which the
                    // constructor above provides.
                    return self->shared_from_this();
                })
        .method("setType", {K::String}, K::Object,
                [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
                    instanceAs<DesktopIntent>(self).type_ = std::get<std::string>(a[0]);
                    return self->shared_from_this();
                })
        .method("putExtra", {K::String, K::String}, K::Object, [](JavaInstance* self, const JavaArguments& a) -> JavaValue {
            // Putting a name twice keeps the later text.
            instanceAs<DesktopIntent>(self).extras_.insert_or_assign(std::get<std::string>(a[0]), std::get<std::string>(a[1]));
            return self->shared_from_this();
        });
    return intent;
}

const std::string* DesktopIntent::extra(std::string_view name) const {
    const auto found = extras_.find(name);
    // Points into the map, so it must not outlive the intent, and a later putExtra of that name
    // changes the text behind it.
    return found == extras_.end() ? nullptr : &found->second;
}

} // namespace packages::android
