#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/util/platformSwitch.h"

namespace game {

// Shows the logout button only on the platform its switch names.
class switchPlatformFunction : public engine::Component {
public:
    platformSwitch _platformSwitch = platformSwitch::ANDROID_ON;
    engine::Ref<engine::SceneObject> logoutButton;

    static void describe(engine::TypeBuilder<switchPlatformFunction>& b);

    void start() override;
};

} // namespace game
