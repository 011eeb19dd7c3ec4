#pragma once

#include "engine/scene/Component.h"

namespace game {

// The tractor's coupling pin: entering a trailer's connector ("JointConnector") couples that
// trailer to the body the pin moves with.
class JointPin : public engine::Component {
public:
    void onTriggerEnter(engine::SceneObject& other) override;
};

} // namespace game
