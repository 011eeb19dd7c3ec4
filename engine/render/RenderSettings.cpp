/*
 * Registers the component's fields by name, keeps it in the list of live ones while it is enabled,
 * and hands out one checked set of values. current() takes the first live component and runs its
 * fields through checkedValues(), which works on copies, so the fields themselves keep whatever
 * was set. The two reported flags belong to each component and stay set, so calling current()
 * again and again does not repeat a warning.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Log.h"
#include "engine/render/LiveComponents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Infinity passes the >= 0 tests, so isfinite has to refuse it. Components above 1 are accepted.
bool finiteColour(const glm::vec3& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && c.r >= 0.0f && c.g >= 0.0f && c.b >= 0.0f;
}

// Replaces value by fallback when ok is false, noting why in faults.
template <class V>
void keepIf(bool ok, V& value, const V& fallback, std::string_view name, std::string_view rule, std::vector<std::string>& faults) {
    if (ok) return;
    // Gives, for instance, "fogDensity must be finite and >= 0".
    faults.push_back(fmt::format("{} {}", name, rule));
    value = fallback;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    // The separator goes before every part but the first: "a" and "b" give "a; b". An empty list
    // gives an empty string, which current() reads as no faults.
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

void RenderSettings::describe(TypeBuilder<RenderSettings>& b) {
    b.field("fog", &RenderSettings::fog);
    b.field("fogColor", &RenderSettings::fogColor);
    b.field("fogMode", &RenderSettings::fogMode);
    b.field("fogStartDistance", &RenderSettings::fogStartDistance);
    b.field("fogEndDistance", &RenderSettings::fogEndDistance);
    b.field("fogDensity", &RenderSettings::fogDensity);
    b.field("ambientSkyColor", &RenderSettings::ambientSkyColor);
    b.field("ambientGroundColor", &RenderSettings::ambientGroundColor);
    b.field("shadowDistance", &RenderSettings::shadowDistance);
}

void RenderSettings::onEnable() { LiveComponents<RenderSettings>::add(*this); }

void RenderSettings::onDisable() { LiveComponents<RenderSettings>::remove(*this); }

RenderSettings::Values RenderSettings::checkedValues(std::string& faults) const {
    const Values& defaults = kDefaults;
    // Converting to vec3 drops alpha, so a bad alpha is neither checked nor reported.
    glm::vec3 fogColour(fogColor);
    glm::vec3 sky(ambientSkyColor);
    glm::vec3 ground(ambientGroundColor);
    float start = fogStartDistance;
    float end = fogEndDistance;
    float density = fogDensity;
    float shadows = shadowDistance;
    std::vector<std::string> found;
    constexpr std::string_view kColourRule = "must be finite and not negative";
    keepIf(finiteColour(fogColour), fogColour, defaults.fogColor, "fogColor", kColourRule, found);
    keepIf(finiteColour(sky), sky, defaults.ambientSkyColor, "ambientSkyColor", kColourRule, found);
    keepIf(finiteColour(ground), ground, defaults.ambientGroundColor, "ambientGroundColor", kColourRule, found);
    keepIf(std::isfinite(start) && start >= 0.0f, start, defaults.fogStartDistance, "fogStartDistance", "must be finite and >= 0", found);
    keepIf(std::isfinite(end) && end > 0.0f, end, defaults.fogEndDistance, "fogEndDistance", "must be finite and > 0", found);
    // Runs after the single checks, so both distances are finite here. Both are replaced together,
    // because mending one may not help: with start 50 and end 30, the default start of 60 would
    // still lie behind 30. Equal distances are refused too.
    if (start >= end) {
        found.push_back("fogStartDistance must lie before fogEndDistance");
        start = defaults.fogStartDistance;
        end = defaults.fogEndDistance;
    }
    keepIf(std::isfinite(density) && density >= 0.0f, density, defaults.fogDensity, "fogDensity", "must be finite and >= 0", found);
    keepIf(std::isfinite(shadows) && shadows > 0.0f, shadows, defaults.shadowDistance, "shadowDistance", "must be finite and > 0", found);
    // Overwrites what the caller's string held, also when nothing was found.
    faults = joined(found);
    return {fog, fogColour, fogMode, start, end, density, sky, ground, shadows};
}

RenderSettings::Values RenderSettings::current() {
    const std::vector<RenderSettings*> live = LiveComponents<RenderSettings>::all();
    if (live.empty()) return kDefaults;
    RenderSettings& first = *live.front();
    for (std::size_t i = 1; i < live.size(); ++i) {
        // The flag sits on the unused component, so each extra one is named once, however many
        // there are.
        if (live[i]->secondReported_) continue;
        Log::warning("RenderSettings on '{}' is not used: the one on '{}' came first", live[i]->sceneObject().path(),
                     first.sceneObject().path());
        live[i]->secondReported_ = true;
    }
    std::string faults;
    const Values values = first.checkedValues(faults);
    // Once a component has been reported, its later faults are replaced without a message, even
    // when they differ from the first.
    if (!faults.empty() && !first.faultsReported_) {
        Log::warning("RenderSettings on '{}' draws with defaults where {}", first.sceneObject().path(), faults);
        first.faultsReported_ = true;
    }
    return values;
}

} // namespace engine
