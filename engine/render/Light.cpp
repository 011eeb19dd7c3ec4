/*
 * Describes a light's fields with their check, and keeps the list of live lights current as lights
 * are enabled and disabled; allLights and collect read that list.
 */
#include "engine/render/Light.h"

#include "engine/render/LiveComponents.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

void Light::describe(TypeBuilder<Light>& b) {
    b.field("type", &Light::type);
    b.field("color", &Light::color);
    b.field("intensity", &Light::intensity);
    b.field("shadows", &Light::shadows);
    // An empty string means that the light passes. NaN is refused too, since it does not compare
    // as >= 0.
    b.check([](const Light& l) { return l.intensity >= 0.0f ? std::string() : std::string("intensity must be >= 0"); });
}

void Light::onEnable() { LiveComponents<Light>::add(*this); }

void Light::onDisable() { LiveComponents<Light>::remove(*this); }

glm::vec3 Light::direction() const { return transform().forward(); }

std::vector<Light*> Light::allLights() { return LiveComponents<Light>::all(); }

void Light::collect(std::vector<Light*>& out) { LiveComponents<Light>::collect(out); }

} // namespace engine
