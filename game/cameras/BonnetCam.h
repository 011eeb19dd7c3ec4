#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// Mounts its camera on the vehicle's bonnet viewpoint ("CAR_BONNET") on its first active
// frame, so it moves and turns with the bonnet. Without that object it stays where it is.
class BonnetCam : public engine::Component {
public:
    static constexpr const char* kMountName = "CAR_BONNET";

    engine::Ref<engine::SceneObject> target;

    static void describe(engine::TypeBuilder<BonnetCam>& b);

    void start() override;
};

} // namespace game
