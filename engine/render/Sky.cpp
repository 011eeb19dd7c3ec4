/*
 * Checks a sky's fields before they are drawn and keeps the component in the live list while it is
 * enabled. look() passes each field through a helper that returns the field or its default, and
 * appends the name of a bad one to a shared fault string. Comparing that string with the one kept
 * from the last call decides whether a warning is logged.
 */
#include "engine/render/Sky.h"

#include "engine/core/Log.h"
#include "engine/render/LiveComponents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <cmath>

namespace engine {
namespace {

// The colour's rgb, or the fallback's when any channel is not a finite number.
glm::vec3 colourOr(const glm::vec4& colour, const glm::vec4& fallback, const char* name, std::string& faults) {
    if (std::isfinite(colour.r) && std::isfinite(colour.g) && std::isfinite(colour.b)) return glm::vec3(colour);
    faults += faults.empty() ? name : std::string(", ") + name;
    return glm::vec3(fallback);
}

// Both ends are allowed: a sunSize of 45 is kept, 45.1 becomes 2.5. NaN fails both comparisons, so
// it takes the fallback too.
float withinOr(float value, float most, float fallback, const char* name, std::string& faults) {
    if (value >= 0.0f && value <= most) return value;
    faults += faults.empty() ? name : std::string(", ") + name;
    return fallback;
}

} // namespace

void Sky::describe(TypeBuilder<Sky>& b) {
    b.field("zenithColor", &Sky::zenithColor);
    b.field("horizonColor", &Sky::horizonColor);
    b.field("groundColor", &Sky::groundColor);
    b.field("sunColor", &Sky::sunColor);
    b.field("sunSize", &Sky::sunSize);
    b.field("sunGlow", &Sky::sunGlow);
}

void Sky::onEnable() { LiveComponents<Sky>::add(*this); }

void Sky::onDisable() { LiveComponents<Sky>::remove(*this); }

Sky::Look Sky::look() {
    std::string faults;
    Look look;
    look.zenith = colourOr(zenithColor, kDefaultZenith, "zenithColor", faults);
    look.horizon = colourOr(horizonColor, kDefaultHorizon, "horizonColor", faults);
    look.ground = colourOr(groundColor, kDefaultGround, "groundColor", faults);
    look.sun = colourOr(sunColor, kDefaultSun, "sunColor", faults);
    look.sunSize = withinOr(sunSize, kMaxSunSize, kDefaultSunSize, "sunSize", faults);
    look.sunGlow = withinOr(sunGlow, 1.0f, kDefaultSunGlow, "sunGlow", faults);
    if (!faults.empty() && faults != reportedFaults_)
        Log::warning("Sky on '{}' cannot be drawn with its {}: the default is drawn instead", sceneObject().path(), faults);
    // Stored even when empty, so a fault that goes away and later returns is logged again.
    reportedFaults_ = faults;
    return look;
}

} // namespace engine
