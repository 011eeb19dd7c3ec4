/*
 * Draws its numbers from one shared Mersenne Twister that starts at seed 1 until seeded otherwise.
 */
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace engine {

std::mt19937& Random::generator() {
    static std::mt19937 source(1u);
    return source;
}

int32_t Random::range(int32_t min, int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the - 1: range(0, 3) picks 0, 1 or 2.
    std::uniform_int_distribution<int32_t> pick(min, maxExclusive - 1);
    return pick(generator());
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> pick(min, max);
    return pick(generator());
}

glm::vec3 Random::insideUnitSphere() {
    // Rejection sampling keeps the distribution uniform over the ball.
    for (;;) {
        const glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // About 52% of the cube's points pass, so two tries are usual.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace engine
