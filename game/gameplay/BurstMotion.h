#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace game {

// A short-lived effect (the win burst): its object rises and spins about the world's up
// axis, shrinks to nothing over its life, and is removed when the life is over. It moves in
// world terms, so it rises however it was turned when it was spawned.
class BurstMotion : public engine::Component {
public:
    float life = 2.5f;         // seconds of game time
    float riseSpeed = 2.0f;    // m/s
    float spinSpeed = 180.0f;  // degrees/s
    float age = 0.0f;

    static void describe(engine::TypeBuilder<BurstMotion>& b);

    void start() override;
    void update() override;

private:
    glm::vec3 startScale_{1.0f};
};

} // namespace game
