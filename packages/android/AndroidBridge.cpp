/*
 * Answers Java-style calls with C++ code: a caller names a class, a member, its arguments and the
 * kind of result it wants, and the bridge matches them against the classes registered in classes_.
 * Entry points record the call in the trace, then look the class up; methods and constructors meet
 * in invoke, which picks an overload and runs its body. A mismatch on the way goes to fault, and
 * the caller gets a default JavaValue. start() registers the built-in classes, so calls to them
 * must come after it.
 */
#include "packages/android/AndroidBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/loop/Engine.h"
#include "packages/android/DesktopActivity.h"
#include "packages/android/DesktopInitializer.h"
#include "packages/android/DesktopIntent.h"
#include "packages/android/DesktopPreferences.h"
#include "packages/android/JavaClass.h"
#include "packages/android/JavaInstance.h"
#include "packages/android/JavaPlayer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace packages::android {

void AndroidBridge::start() {
    // JavaPlayer's class is built with this activity, so it has to exist before that registration.
    const JavaObject activity = std::make_shared<DesktopActivity>();
    registerClass(DesktopIntent::javaClass());
    registerClass(DesktopActivity::javaClass());
    registerClass(JavaPlayer::javaClass(activity));
    registerClass(DesktopPreferences::javaClass(engine::Engine::current().config().dataDir / DesktopPreferences::kFileName));
    registerClass(DesktopInitializer::javaClass());
}

AndroidBridge* AndroidBridge::find() { return engine::Engine::running() ? engine::Engine::current().get<AndroidBridge>() : nullptr; }

// Like find(), but leaves a warning naming the skipped member. The result can still be null, and
// the caller has to test it.
AndroidBridge* AndroidBridge::reach(std::string_view className, std::string_view member) {
    AndroidBridge* bridge = find();
    if (!bridge) engine::Log::warning("Java bridge: this engine has no Java bridge; {}.{} is skipped", className, member);
    return bridge;
}

// Lets a holder notice that the bridge it started with has gone, without keeping run_ alive. With
// no bridge the token is expired from the start.
std::weak_ptr<const void> AndroidBridge::runToken() {
    const AndroidBridge* bridge = find();
    return bridge ? std::weak_ptr<const void>(bridge->run_) : std::weak_ptr<const void>();
}

void AndroidBridge::registerClass(std::shared_ptr<const JavaClass> javaClass) {
    std::string name = javaClass->name();
    // Registering a second class under the same name replaces the first.
    classes_.insert_or_assign(std::move(name), std::move(javaClass));
}

void AndroidBridge::removeClass(std::string_view name) {
    // An unknown name is ignored.
    if (const auto found = classes_.find(name); found != classes_.end()) classes_.erase(found);
}

JavaValue AndroidBridge::getStatic(std::string_view className, std::string_view field, JavaKind wanted) {
    // Recorded before the lookup, so the trace also shows calls that end in a fault.
    record("getStatic", className, field, {});
    const JavaClass* javaClass = classNamed(className, field);
    if (!javaClass) return {};
    const JavaValue* value = javaClass->findStaticField(field);
    if (!value) {
        fault(className, field, fmt::format("{} has no static field {}", className, field));
        return {};
    }
    // The kinds must be equal; no value is converted to the kind asked for.
    if (kindOf(*value) != wanted) {
        fault(className, field,
              fmt::format("{}.{} holds a {}, asked for as {}", className, field, kindName(kindOf(*value)), kindName(wanted)));
        return {};
    }
    return *value;
}

JavaValue AndroidBridge::callStatic(std::string_view className, std::string_view method, const JavaArguments& arguments, JavaKind wanted) {
    record("callStatic", className, method, arguments);
    const JavaClass* javaClass = classNamed(className, method);
    return javaClass ? invoke(*javaClass, method, true, nullptr, arguments, wanted) : JavaValue{};
}

JavaValue AndroidBridge::construct(std::string_view className, const JavaArguments& arguments) {
    record("new", className, JavaClass::kConstructor, arguments);
    const JavaClass* javaClass = classNamed(className, JavaClass::kConstructor);
    // A constructor is looked up as a static method under a reserved name, because there is no
    // object yet to call it on, and its result must be an Object.
    return javaClass ? invoke(*javaClass, JavaClass::kConstructor, true, nullptr, arguments, JavaKind::Object) : JavaValue{};
}

JavaValue AndroidBridge::call(const JavaObject& self, std::string_view className, std::string_view method, const JavaArguments& arguments,
                              JavaKind wanted) {
    // The object's own class decides where the method is looked up; className counts only when
    // self is null, to name the call in the trace and the fault.
    const std::string_view selfClass = self ? std::string_view(self->className()) : className;
    record("call", selfClass, method, arguments);
    if (!self) {
        fault(selfClass, method, fmt::format("{}() called on a null {} object", method, selfClass.empty() ? "Java" : selfClass));
        return {};
    }
    const JavaClass* javaClass = classNamed(selfClass, method);
    return javaClass ? invoke(*javaClass, method, false, self.get(), arguments, wanted) : JavaValue{};
}

void AndroidBridge::record(std::string_view call, std::string_view className, std::string_view member,
                           const JavaArguments& arguments) const {
    // The two arrays run in parallel: entry i of kinds tells how to read entry i of values.
    nlohmann::json kinds = nlohmann::json::array();
    nlohmann::json values = nlohmann::json::array();
    for (const JavaValue& argument : arguments) {
        kinds.push_back(kindName(kindOf(argument)));
        values.push_back(traceValue(argument));
    }
    // Takes the engine without testing for one, so the calls that record need it running.
    engine::Engine::current().trace().record(
        "android_call", {{"call", call}, {"class", className}, {"method", member}, {"kinds", kinds}, {"values", values}});
}

// The pointer is borrowed, as classes_ keeps its share of the ownership; null means the fault has
// already been reported.
const JavaClass* AndroidBridge::classNamed(std::string_view className, std::string_view member) {
    if (const auto found = classes_.find(className); found != classes_.end()) return found->second.get();
    fault(className, member, fmt::format("no Java class {} (asked for {})", className, member));
    return nullptr;
}

JavaValue AndroidBridge::invoke(const JavaClass& javaClass, std::string_view method, bool isStatic, JavaInstance* self,
                                const JavaArguments& arguments, JavaKind wanted) {
    const std::vector<const JavaClass::Method*> overloads = javaClass.overloads(method, isStatic);
    if (overloads.empty()) {
        fault(javaClass.name(), method, fmt::format("{} has no {}method {}", javaClass.name(), isStatic ? "static " : "", method));
        return {};
    }
    const std::vector<JavaKind> kinds = kindsOf(arguments);
    // An overload fits only if number, order and kinds of its parameters all equal the arguments'.
    // Nothing is widened, so a call with two arguments cannot match an overload that takes one.
    const auto match = std::find_if(overloads.begin(), overloads.end(), [&](const JavaClass::Method* m) { return m->parameters == kinds; });
    if (match == overloads.end()) {
        // With several overloads, the message quotes the parameters of the first one only.
        fault(javaClass.name(), method,
              fmt::format("{}.{} takes {}, not {}", javaClass.name(), method, signatureOf(overloads.front()->parameters),
                          signatureOf(kinds)));
        return {};
    }
    const JavaClass::Method& chosen = **match;
    // Asking for Void means the caller ignores the result, so it fits a method of any result kind.
    // Testing this before the body runs means a mismatch has no side effects.
    if (wanted != JavaKind::Void && wanted != chosen.result) {
        fault(javaClass.name(), method,
              fmt::format("{}.{} returns {}, not {}", javaClass.name(), method, kindName(chosen.result), kindName(wanted)));
        return {};
    }
    // A std::exception from the body ends here as a fault; anything else thrown passes on to the
    // caller.
    try {
        JavaValue result = chosen.body(self, arguments);
        return wanted == JavaKind::Void ? JavaValue{} : result;
    } catch (const std::exception& e) {
        fault(javaClass.name(), method, fmt::format("{}.{} failed: {}", javaClass.name(), method, e.what()));
        return {};
    }
}

void AndroidBridge::fault(std::string_view className, std::string_view member, const std::string& text) {
    // The key leaves out the text, so each member is logged once. After a missing field A.b has
    // been reported, a later kind mismatch on A.b stays silent.
    std::string key = fmt::format("{}.{}", className, member);
    if (faults_.contains(key)) return;
    faults_.insert(std::move(key));
    engine::Log::error("Java bridge: {}", text);
}

} // namespace packages::android
