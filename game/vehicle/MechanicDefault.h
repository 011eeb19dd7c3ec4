#pragma once

#include <string>

namespace engine {
template <class R>
class RecordBuilder;
}

namespace game {

// A vehicle model's store key prefix and its tuning defaults (normalised values).
struct MechanicDefault {
    std::string KEY;
    float wheelRadius = 0.0f;
    float wheelOfset = 0.0f;
    float springLength = 0.0f;
    float springStrength = 0.0f;

    static void describeRecord(engine::RecordBuilder<MechanicDefault>& b);
};

} // namespace game
