#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Component;
class SceneObject;
struct Collision;

// The per-step callbacks the loop keeps lists for. A component joins a list only when its
// class overrides that callback, so idle components cost nothing per frame.
enum class Callback : uint8_t { Update, FixedUpdate, LateUpdate, TriggerEnter, CollisionEnter, ApplicationPause };
inline constexpr std::size_t kCallbackKinds = 6;

using CallbackMask = uint8_t;

constexpr CallbackMask bit(Callback c) { return static_cast<CallbackMask>(1u << static_cast<unsigned>(c)); }

// Which of the listed callbacks class T (or a base between it and Component) overrides.
// A member pointer to an inherited, not overridden function has Component as its class.
template <class T>
constexpr CallbackMask callbackMaskOf() {
    CallbackMask mask = 0;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= bit(Callback::Update);
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= bit(Callback::FixedUpdate);
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= bit(Callback::LateUpdate);
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(SceneObject&)>)
        mask |= bit(Callback::TriggerEnter);
    if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>)
        mask |= bit(Callback::CollisionEnter);
    if (!std::is_same_v<decltype(&T::onApplicationPause), void (Component::*)(bool)>)
        mask |= bit(Callback::ApplicationPause);
    return mask;
}

} // namespace engine
