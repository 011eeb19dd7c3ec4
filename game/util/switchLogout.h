#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

// Shows the logout button on Android and in the Windows editor, hides it elsewhere.
class switchLogout : public engine::Component {
public:
    engine::Ref<engine::SceneObject> logoutButton;

    static void describe(engine::TypeBuilder<switchLogout>& b);

    void start() override;
};

} // namespace game
