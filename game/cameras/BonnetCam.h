#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// Mounts its camera on the vehicle's bonnet viewpoint ("CAR_BONNET") on its first active
// frame, so it moves and turns with the bonnet. Without that object it stays where it is.
// Riding on the vehicle, it would go with it: a vehicle that replaces the one it rides (a
// respawn) takes it over instead.
class BonnetCam : public engine::Component {
public:
    static constexpr const char* kMountName = "CAR_BONNET";

    engine::Ref<engine::SceneObject> target;

    static void describe(engine::TypeBuilder<BonnetCam>& b);

    void start() override;

    // Mounts the camera on vehicle's bonnet viewpoint; without a vehicle or a viewpoint it steps
    // off, to the top of the scene where it stands.
    void moveTo(engine::SceneObject* vehicle);

private:
    // Makes the camera a child of the mount, in its place and turned with it.
    void mount(engine::SceneObject& bonnet);
};

} // namespace game
