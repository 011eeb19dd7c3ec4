#pragma once

#include "engine/scene/Component.h"

namespace game {

// The splash screen: TimeToLoad seconds after its first frame it replaces the splash
// scene with the main menu.
class SplashLoadingController : public engine::Component {
public:
    float TimeToLoad = 0.0f;

    static void describe(engine::TypeBuilder<SplashLoadingController>& b);

    void start() override;
    // Loads "MainMenu", replacing every loaded scene.
    void LoadScene();
};

} // namespace game
