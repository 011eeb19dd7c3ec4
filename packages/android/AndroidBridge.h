#pragma once

#include "engine/loop/System.h"
#include "packages/android/JavaValue.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace packages::android {

class JavaClass;

// Our stand-in for the engine's bridge to Java, as an engine system: a registry of desktop
// classes that do what the game asks of Android (the share intent, the current activity, the
// publisher's preference store and initializer; docs/packages.md). Every call is recorded in
// the trace as "android_call". A call it cannot make (no such class, method or overload, a
// result of another kind, a body that fails) is logged once per class and method and gives no
// value. Each engine gets its own registry, so nothing carries over from one run to the next.
// Main thread only.
class AndroidBridge : public engine::System {
public:
    std::string_view systemName() const override { return "AndroidBridge"; }
    // Registers the desktop classes; the preference store keeps its file in the data directory.
    void start() override;

    // The system of the running engine, or null when none was added.
    static AndroidBridge* find();
    // find(), or null with a warning that the call of className's member is skipped: an engine
    // without a bridge has no Java to call.
    static AndroidBridge* reach(std::string_view className, std::string_view member);
    // Names the running engine's bridge: code that keeps Java objects for "the life of the
    // process" keeps them while this stays the same (BridgeScoped). Empty without a bridge.
    static std::weak_ptr<const void> runToken();

    // Adds a class, replacing one of the same name.
    void registerClass(std::shared_ptr<const JavaClass> javaClass);
    // Takes a class away (a build without that Java library): its calls then fail as unknown.
    void removeClass(std::string_view name);

    JavaValue getStatic(std::string_view className, std::string_view field, JavaKind wanted);
    JavaValue callStatic(std::string_view className, std::string_view method, const JavaArguments& arguments, JavaKind wanted);
    // A new object, or no value.
    JavaValue construct(std::string_view className, const JavaArguments& arguments);
    // A method of self; className names the class self was asked to be when self is null.
    JavaValue call(const JavaObject& self, std::string_view className, std::string_view method, const JavaArguments& arguments,
                   JavaKind wanted);

private:
    void record(std::string_view call, std::string_view className, std::string_view member, const JavaArguments& arguments) const;
    const JavaClass* classNamed(std::string_view className, std::string_view member);
    JavaValue invoke(const JavaClass& javaClass, std::string_view method, bool isStatic, JavaInstance* self, const JavaArguments& arguments,
                     JavaKind wanted);
    // Logs text the first time this class and member go wrong.
    void fault(std::string_view className, std::string_view member, const std::string& text);

    std::map<std::string, std::shared_ptr<const JavaClass>, std::less<>> classes_;
    std::set<std::string, std::less<>> faults_;
    std::shared_ptr<const int> run_ = std::make_shared<const int>(0);
};

} // namespace packages::android
