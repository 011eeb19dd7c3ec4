#pragma once

#include "engine/scene/Component.h"

namespace packages::touchinput {

// Put on an object of a scene that shows the world but is not driven (a showroom, a menu
// backdrop): while it is live, the on-screen driving buttons are not drawn.
class HideOnScreenControls : public engine::Component {
public:
    static void describe(engine::TypeBuilder<HideOnScreenControls>& b);

    void onEnable() override { ++live_; }
    void onDisable() override { --live_; }

    static bool anyLive() { return live_ > 0; }

private:
    // Main thread only, like every component callback.
    static inline int live_ = 0;
};

} // namespace packages::touchinput
