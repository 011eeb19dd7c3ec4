#pragma once

namespace wheels {

// The tyre's grip as a share of its peak. Grip rises linearly with slip to the peak (a slip
// ratio of 0.1 forward, a slip angle of about 8 degrees sideways) and falls to a sliding
// grip of 0.8 by three times that slip. Below walking pace the tyre does not go by slip at
// all: it holds like static friction, up to its peak.
class TyreModel {
public:
    static constexpr float kPeakSlipRatio = 0.1f;
    static constexpr float kPeakSlipAngleTangent = 0.14f;
    static constexpr float kSlidingGrip = 0.8f;
    // Speeds (m/s) between which the slip curve takes over from the static hold.
    static constexpr float kHoldBelow = 0.5f;
    static constexpr float kCurveAbove = 1.5f;

    // Share of the peak grip (0-1) at a slip (either sign), for a curve peaking at peak.
    static float grip(float slip, float peak);
    // How far (0-1) the slip curve, rather than the static hold, sets the grip at speed.
    static float curveShare(float speed);
};

} // namespace wheels
