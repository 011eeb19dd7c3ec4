#pragma once

#include "engine/scene/Component.h"

namespace game {

// On a menu panel: both banners while the panel is open; leaving it keeps only the top one.
class Banner : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Banner>&) {}

    void onEnable() override;
    void onDisable() override;
};

} // namespace game
