#pragma once

#include "engine/scene/Component.h"

namespace game {

// On a loading screen: the rectangle banner instead of the top one while it shows, the top
// one back when it goes. Either way the game's time runs at normal speed again, so a pause
// does not outlast the scene change.
class LoadingBanner : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LoadingBanner>&) {}

    void onEnable() override;
    void onDisable() override;
};

} // namespace game
