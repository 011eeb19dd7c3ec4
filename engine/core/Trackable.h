#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref can name. Holds a life token that expires when the object
// is destroyed, so references read as empty from then on without owning the object.
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    // The token that Refs and event listeners watch.
    std::weak_ptr<void> lifeToken() const { return token_; }
    // True until destruction has begun.
    bool alive() const { return token_ != nullptr; }

protected:
    ~Trackable() = default;
    // Marks the object destroyed: every Ref to it reads as empty from now on.
    void expire() { token_.reset(); }

private:
    std::shared_ptr<void> token_;
};

} // namespace engine
