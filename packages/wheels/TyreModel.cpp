/*
 * Turns slip and speed into shares of grip.
 */
#include "packages/wheels/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace wheels {

float TyreModel::grip(float slip, float peak) {
    const float s = std::fabs(slip);
    if (s <= peak) return s / peak;
    // Slip 0.2 with a peak at 0.1 gives 0.5 here, so a grip of 0.9.
    const float sliding = std::min(1.0f, (s - peak) / (2.0f * peak));
    return 1.0f - (1.0f - kSlidingGrip) * sliding;
}

float TyreModel::curveShare(float speed) {
    return std::clamp((speed - kHoldBelow) / (kCurveAbove - kHoldBelow), 0.0f, 1.0f);
}

} // namespace wheels
