#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// Trails target's position with exponential smoothing at speed per second, every physics
// step; the orientation is left alone. Nothing moves while target is unset.
class myFollowCam : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float speed = 0.0f;

    static void describe(engine::TypeBuilder<myFollowCam>& b);

    void fixedUpdate() override;
};

} // namespace game
