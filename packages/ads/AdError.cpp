/*
 * Formats an ad error as one line for people to read.
 */
#include "packages/ads/AdError.h"

#include <fmt/format.h>

namespace packages::ads {

std::string AdError::toString() const { return fmt::format("Code {}: {} ({})", code, message, domain); }

} // namespace packages::ads
