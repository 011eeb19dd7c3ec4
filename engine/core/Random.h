#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <random>

namespace engine {

// The one seeded random source of the process, so headless runs repeat exactly.
class Random {
public:
    static void seed(uint32_t seed) { generator().seed(seed); }
    // Integer in [min, maxExclusive); min when the range is empty.
    static int32_t range(int32_t min, int32_t maxExclusive);
    // Float in [min, max].
    static float range(float min, float max);
    // Float in [0, 1].
    static float value() { return range(0.0f, 1.0f); }
    // A point inside (or on) the unit sphere.
    static glm::vec3 insideUnitSphere();

private:
    static std::mt19937& generator();
};

} // namespace engine
