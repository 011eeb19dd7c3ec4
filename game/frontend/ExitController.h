#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class MainMenuManager;

// The exit confirmation panel: Yes quits the app, No goes back to the panel below.
class ExitController : public engine::Component {
public:
    engine::Ref<MainMenuManager> mainMenuManager;

    static void describe(engine::TypeBuilder<ExitController>& b);

    void start() override;

    void No();
    void Yes();
};

} // namespace game
