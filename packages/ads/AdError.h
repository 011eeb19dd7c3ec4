#pragma once

#include <string>

namespace packages::ads {

// Why a load failed or a full-screen ad did not open. The codes the simulated network gives:
//   0  internal error ("Ad network not running" when no AdNetwork system runs)
//   2  "Network error" (the internet is not reachable)
//   3  "No fill" (the unit's configured failure, whose code and message the config may change)
//   4  a full-screen ad that cannot open: configured to fail, not loaded, already shown, or
//      another full-screen ad is open (only one is open at a time)
struct AdError {
    static constexpr int kInternalError = 0;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    static constexpr int kCannotOpen = 4;
    static constexpr const char* kDomain = "packages.ads";

    int code = 0;
    std::string message;
    std::string domain;

    // "Code 2: Network error (packages.ads)"
    std::string toString() const;
};

} // namespace packages::ads
