/*
 * Ties a component to its object and hands its routines and delayed calls to the current engine's
 * scheduler with itself as owner. bind must come before transform() or a change of enabled, since
 * both dereference object_, which starts out null.
 */
#include "engine/scene/Component.h"

#include "engine/loop/Engine.h"
#include "engine/scene/TypeInfo.h"
#include "engine/routine/Scheduler.h"

namespace engine {

Component::~Component() = default;

void Component::bind(SceneObject& object, const TypeInfo* type, CallbackMask mask) {
    object_ = &object;
    type_ = type;
    loop_.mask = mask;
}

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::typeName() const {
    static const std::string unregistered = "Component";
    return type_ ? type_->name() : unregistered;
}

void Component::enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    object_->refreshActivity();
}

// An enabled component on an inactive object is not live, so enabled_ alone would not do.
bool Component::isActiveAndEnabled() const { return loop_.live; }

void Component::startRoutine(Routine routine) { Engine::current().scheduler().start(*this, std::move(routine)); }

// Only marks the routines as ended, so a routine may call this on its own component.
void Component::stopAllRoutines() { Engine::current().scheduler().stopRoutines(*this); }

void Component::cancelInvokes() { Engine::current().scheduler().cancelCalls(*this); }

void Component::scheduleCall(std::function<void()> call, float delay) {
    Engine::current().scheduler().call(*this, std::move(call), delay);
}

} // namespace engine
