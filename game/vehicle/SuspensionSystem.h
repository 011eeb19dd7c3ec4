#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// The visible coil spring between an upper and a lower mount, stretched on its local y axis.
class SuspensionSystem : public engine::Component {
public:
    engine::Ref<engine::SceneObject> UP;
    engine::Ref<engine::SceneObject> DOWN;
    engine::Ref<engine::SceneObject> SPRING;
    engine::Ref<engine::SceneObject> ConnectPoint;

    static void describe(engine::TypeBuilder<SuspensionSystem>& b);

    void update() override;
};

} // namespace game
