/*
 * Turns a moving point into a run of joined quads. For each strip extend() remembers the last
 * accepted point and, once a quad is laid, its far corners, from which the next quad starts. The
 * quads of all strips go into one ring with their birth time, and alphaOf() works out the fade
 * from that when asked.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/render/LiveComponents.h"
#include "engine/scene/TypeBuilder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& b) {
    b.field("maxSegments", &TrailRenderer::maxSegments)
        .field("width", &TrailRenderer::width)
        .field("color", &TrailRenderer::color)
        .field("fadeSeconds", &TrailRenderer::fadeSeconds)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("heightOffset", &TrailRenderer::heightOffset);
    b.check([](const TrailRenderer& t) -> std::string {
        if (t.maxSegments < 1 || t.maxSegments > kMaxSegments) return "maxSegments must be within 1..16384";
        if (!(t.width > 0.0f)) return "width must be above 0";
        if (!(t.fadeSeconds > 0.0f)) return "fadeSeconds must be above 0";
        if (t.minVertexDistance < 0.0f) return "minVertexDistance cannot be negative";
        return {};
    });
}

void TrailRenderer::onEnable() { LiveComponents<TrailRenderer>::add(*this); }

void TrailRenderer::onDisable() { LiveComponents<TrailRenderer>::remove(*this); }

std::vector<TrailRenderer*> TrailRenderer::allTrails() { return LiveComponents<TrailRenderer>::all(); }

void TrailRenderer::extend(std::size_t strip, const glm::vec3& point, const glm::vec3& up) {
    if (strip >= strips_.size()) strips_.resize(strip + 1);
    std::optional<StripEnd>& end = strips_[strip];
    if (!end) {
        end = StripEnd{point};
        return;
    }
    const glm::vec3 along = point - end->point;
    const float length = glm::length(along);
    // The stored end stays put, so short steps add up: with a minimum of 0.25, steps of 0.1 in a
    // straight line lay a quad at 0.3. The 1e-4 floor keeps the division by length away from zero.
    if (length < std::max(minVertexDistance, 1e-4f)) return;
    const glm::vec3 across = glm::cross(up, along / length);
    // Movement along up gives no sideways direction to normalize.
    if (glm::length(across) < 1e-4f) return;
    const glm::vec3 half = glm::normalize(across) * (0.5f * width);
    const glm::vec3 lift = glm::normalize(up) * heightOffset;
    if (!end->joined) {
        end->left = end->point - half + lift;
        end->right = end->point + half + lift;
    }
    // The capacity is fixed here; later changes to maxSegments do not resize the ring, and clear()
    // keeps it.
    if (!ring_) ring_ = std::make_unique<TrailRing>(static_cast<std::size_t>(std::clamp(maxSegments, 1, kMaxSegments)));
    TrailRing::Segment segment;
    segment.corners = {end->left, end->right, point + half + lift, point - half + lift};
    segment.birth = Time::time();
    ring_->add(segment);
    *end = StripEnd{point, segment.corners[3], segment.corners[2], true};
}

// Quads already laid stay in the ring and go on fading.
void TrailRenderer::breakStrip(std::size_t strip) {
    if (strip < strips_.size()) strips_[strip].reset();
}

void TrailRenderer::clear() {
    if (ring_) ring_->clear();
    strips_.clear();
}

float TrailRenderer::alphaOf(const TrailRing::Segment& segment) const {
    const float age = Time::time() - segment.birth;
    // With alpha 0.6 and 20 seconds to fade, a quad aged 5 gives 0.6 * 0.75 = 0.45.
    return color.a * std::clamp(1.0f - age / fadeSeconds, 0.0f, 1.0f);
}

} // namespace engine
