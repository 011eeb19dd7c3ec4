#pragma once

#include "packages/android/JavaValue.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace packages::android {

// What a desktop Java class offers the bridge: static fields, constructors, static and
// instance methods, each method with its parameter kinds and result kind (overloads differ
// by their parameters). The bridge checks the kinds before a body runs, so a body reads its
// arguments as the kinds it declared.
class JavaClass {
public:
    // self is the object called (null for constructors and static methods); a constructor's
    // body returns the new object.
    using Body = std::function<JavaValue(JavaInstance* self, const JavaArguments& arguments)>;
    struct Method {
        std::string name;
        std::vector<JavaKind> parameters;
        JavaKind result = JavaKind::Void;
        bool isStatic = false;
        Body body;
    };
    // The name a constructor goes by in messages and the trace, as in Java's class files.
    static constexpr std::string_view kConstructor = "<init>";

    explicit JavaClass(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    JavaClass& staticField(std::string name, JavaValue value);
    JavaClass& constructor(std::vector<JavaKind> parameters, Body body);
    JavaClass& staticMethod(std::string name, std::vector<JavaKind> parameters, JavaKind result, Body body);
    JavaClass& method(std::string name, std::vector<JavaKind> parameters, JavaKind result, Body body);

    // The static field, or null when the class has none of that name.
    const JavaValue* findStaticField(std::string_view name) const;
    // The methods of that name (static or instance ones), in the order they were added.
    std::vector<const Method*> overloads(std::string_view name, bool isStatic) const;

private:
    std::string name_;
    std::map<std::string, JavaValue, std::less<>> staticFields_;
    std::vector<Method> methods_;
};

} // namespace packages::android
