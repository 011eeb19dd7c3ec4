#pragma once

#include "engine/ui/Rect.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdEvent.h"
#include "packages/ads/AdObject.h"
#include "packages/ads/AdPosition.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/AdSize.h"
#include "packages/ads/AdValue.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>

namespace packages::ads {

// A banner at an anchor or at x, y (dp from the screen's top-left corner). Like a real SDK's
// view, one that finishes loading is presented (visible) whatever hide() said before; the
// game hides it after if it wants it hidden. A tap on a visible banner raises opened, then
// closed when the advertiser's page closes. Events come on the main thread from
// AdNetwork::pollEvents; a destroyed view raises nothing more.
class BannerView : public AdObject {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    BannerView(std::string unitId, AdSize size, int x, int y);
    // Destroys the view.
    ~BannerView();

    AdEvent<> onBannerAdLoaded;
    AdEvent<AdError> onBannerAdLoadFailed;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdFullScreenContentClosed;
    AdEvent<AdValue> onAdPaid;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void destroy();
    void setPosition(AdPosition position);

    bool loaded() const { return loaded_; }
    // Loaded, presented and not destroyed: drawn in a window and tappable.
    bool visible() const { return loaded_ && presented_ && !destroyed(); }
    AdSize size() const { return size_; }
    // The anchor; none for a view placed at x, y.
    std::optional<AdPosition> position() const { return position_; }
    // Where the view sits on a screen of this size, in pixels from the bottom left (y up).
    engine::ui::Rect frameOn(glm::ivec2 screen) const;

private:
    friend class AdNetwork;

    BannerView(std::string unitId, AdSize size, std::optional<AdPosition> position, glm::ivec2 topLeft);
    void loadFinished(std::optional<AdError> error, const AdValue& paid);

    AdSize size_;
    std::optional<AdPosition> position_;
    glm::ivec2 topLeft_{0, 0};
    bool loaded_ = false;
    bool presented_ = false;
    bool registered_ = false;
};

} // namespace packages::ads
