/*
 * Formats a response as text, taking an empty id to mean there was none.
 */
#include "packages/ads/ResponseInfo.h"

#include <fmt/format.h>

namespace packages::ads {

std::string ResponseInfo::toString() const {
    if (responseId.empty()) return {};
    return fmt::format("Response {} from {}", responseId, adapter);
}

} // namespace packages::ads
