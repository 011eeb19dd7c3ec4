#pragma once

#include "engine/scene/Component.h"

namespace game {

// On an end-of-level panel: both banners and an interstitial as it opens; leaving it keeps
// only the top banner.
class GameBanner : public engine::Component {
public:
    static void describe(engine::TypeBuilder<GameBanner>&) {}

    void onEnable() override;
    void onDisable() override;
};

} // namespace game
