/*
 * Binds the shared full-screen load and show path to the app-open kind.
 */
#include "packages/ads/AppOpenAd.h"

#include <utility>

namespace packages::ads {

AppOpenAd::AppOpenAd(std::string unitId) : FullScreenAd(AdKind::AppOpen, std::move(unitId)) {}

void AppOpenAd::load(const std::string& unitId, const AdRequest&, LoadCallback done) { loadAs<AppOpenAd>(unitId, std::move(done)); }

// The empty callback stands for a kind that earns no reward.
void AppOpenAd::show() { present({}); }

} // namespace packages::ads
