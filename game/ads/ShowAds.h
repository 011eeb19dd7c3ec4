#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/ads/AdType.h"

namespace game {

class AdManager;

// On a panel: shows what adType names as the panel opens, and hides the rectangle banner as
// it closes. The manager is the one alive when the panel was created; without one the panel
// shows nothing.
class ShowAds : public engine::Component {
public:
    AdType adType = AdType::None;
    engine::Ref<AdManager> _adManager;

    static void describe(engine::TypeBuilder<ShowAds>& b);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace game
