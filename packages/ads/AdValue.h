#pragma once

#include <cstdint>
#include <string>

namespace packages::ads {

// What an ad earned, as paid events report it: micros of the currency (1 000 000 = one unit).
struct AdValue {
    int64_t value = 0;
    std::string currencyCode;
};

} // namespace packages::ads
