#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// The visible axle between a left and a right wheel hub: stretched between them on its
// local x axis, with the differential housing halfway along.
class Differential : public engine::Component {
public:
    engine::Ref<engine::SceneObject> LEFT;
    engine::Ref<engine::SceneObject> RIGHT;
    engine::Ref<engine::SceneObject> SPRING;
    engine::Ref<engine::SceneObject> CENTER;

    static void describe(engine::TypeBuilder<Differential>& b);

    void update() override;
};

} // namespace game
