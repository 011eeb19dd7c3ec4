#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace packages::android {

// A desktop object behind a Java handle: the class it belongs to (by name) and, in the classes
// that derive from it, its own state. Calls reach it through the class of that name in the
// running bridge, which hands it to the method as self.
class JavaInstance : public std::enable_shared_from_this<JavaInstance> {
public:
    explicit JavaInstance(std::string className) : className_(std::move(className)) {}
    virtual ~JavaInstance() = default;
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    const std::string& className() const { return className_; }

private:
    std::string className_;
};

// self as the desktop class T a method body expects; throws (the bridge logs it and the call
// gives no value) when self is null or of another kind.
template <class T>
T& instanceAs(JavaInstance* self) {
    if (T* object = dynamic_cast<T*>(self)) return *object;
    throw std::invalid_argument(self ? "an object of class " + self->className() + " cannot do that" : "the object is null");
}

} // namespace packages::android
