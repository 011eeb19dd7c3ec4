#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

// Casts a ray forward from each of its child objects (the probes) and collects the hit
// points, twice each: 0.2 above the hit and duplicateY above it. Points accumulate.
class LazerProbeScaner : public engine::Component {
public:
    float duplicateY = 0.0f;
    std::vector<engine::Ref<engine::SceneObject>> ScanProbs;
    std::vector<glm::vec3> hitPoints;

    static void describe(engine::TypeBuilder<LazerProbeScaner>& b);

    void onEnable() override;
    void ShotScan();
};

} // namespace game
