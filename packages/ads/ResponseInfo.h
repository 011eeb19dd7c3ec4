#pragma once

#include <string>

namespace packages::ads {

// Which response filled a load: an id of the simulated network's own and the adapter that served it.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;

    // "Response sim-hitch-banner-1 from SimulatedAdapter"; empty when there was no response.
    std::string toString() const;
};

} // namespace packages::ads
