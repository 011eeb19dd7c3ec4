/*
 * Builds up and searches the description of one desktop Java class. The adders return the class
 * itself, so a definition can be written as one chain of calls. The lookups return pointers into
 * the class's own storage, so the class must outlive them.
 */
#include "packages/android/JavaClass.h"

#include <utility>

namespace packages::android {

// A second value under the same name replaces the first.
JavaClass& JavaClass::staticField(std::string name, JavaValue value) {
    staticFields_.insert_or_assign(std::move(name), std::move(value));
    return *this;
}

// Kept among the static methods, so overloads finds constructors under kConstructor with isStatic
// true.
JavaClass& JavaClass::constructor(std::vector<JavaKind> parameters, Body body) {
    return staticMethod(std::string(kConstructor), std::move(parameters), JavaKind::Object, std::move(body));
}

JavaClass& JavaClass::staticMethod(std::string name, std::vector<JavaKind> parameters, JavaKind result, Body body) {
    methods_.push_back({std::move(name), std::move(parameters), result, true, std::move(body)});
    return *this;
}

JavaClass& JavaClass::method(std::string name, std::vector<JavaKind> parameters, JavaKind result, Body body) {
    methods_.push_back({std::move(name), std::move(parameters), result, false, std::move(body)});
    return *this;
}

const JavaValue* JavaClass::findStaticField(std::string_view name) const {
    const auto found = staticFields_.find(name);
    return found == staticFields_.end() ? nullptr : &found->second;
}

// Adding a method later can move the vector's storage and leave these pointers dangling.
std::vector<const JavaClass::Method*> JavaClass::overloads(std::string_view name, bool isStatic) const {
    std::vector<const Method*> found;
    for (const Method& m : methods_)
        if (m.name == name && m.isStatic == isStatic) found.push_back(&m);
    return found;
}

} // namespace packages::android
