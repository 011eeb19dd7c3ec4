/*
 * Binds the shared full-screen load and show path to interstitials; loadAs is told the type, so
 * done receives an InterstitialAd without a cast.
 */
#include "packages/ads/InterstitialAd.h"

#include <utility>

namespace packages::ads {

InterstitialAd::InterstitialAd(std::string unitId) : FullScreenAd(AdKind::Interstitial, std::move(unitId)) {}

void InterstitialAd::load(const std::string& unitId, const AdRequest&, LoadCallback done) { loadAs<InterstitialAd>(unitId, std::move(done)); }

// No reward callback, as this kind grants none.
void InterstitialAd::show() { present({}); }

} // namespace packages::ads
