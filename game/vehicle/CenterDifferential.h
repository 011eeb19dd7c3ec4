#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// The visible drive shaft from a centre point to a differential, stretched on its local z axis.
class CenterDifferential : public engine::Component {
public:
    engine::Ref<engine::SceneObject> CENTER;
    engine::Ref<engine::SceneObject> DIFF;
    engine::Ref<engine::SceneObject> SHAFT;
    engine::Ref<engine::SceneObject> ConnectPoint;

    static void describe(engine::TypeBuilder<CenterDifferential>& b);

    void update() override;
};

} // namespace game
