#pragma once

#include <string>

namespace packages::ads {

// What a rewarded ad grants once the player has watched long enough.
struct Reward {
    std::string type;
    double amount = 0;
};

} // namespace packages::ads
