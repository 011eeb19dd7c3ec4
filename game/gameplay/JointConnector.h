#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class HingeJoint;
class Rigidbody;
}

namespace game {

// A waiting trailer's coupling point. The pin entering it starts the trailer's mission,
// snaps the trailer onto the pin and hinges it there; then the connector removes itself, so
// each trailer couples once.
class JointConnector : public engine::Component {
public:
    // The trailer's hinge, which delivery releases and a cargo loss removes.
    engine::Ref<engine::HingeJoint> kasaJoint;
    // The trailer, with its Dorse.
    engine::Ref<engine::SceneObject> dorse;
    // Shown at the coupling point until coupling.
    engine::Ref<engine::SceneObject> pointFlag;

    static void describe(engine::TypeBuilder<JointConnector>& b);

    void OnConnectJoint(engine::SceneObject& pin);

private:
    // The body the pin moves with: its own, or the one its trigger rides on.
    engine::Rigidbody* bodyOf(const engine::SceneObject& pin);
};

} // namespace game
