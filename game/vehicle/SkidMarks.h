#pragma once

#include "engine/scene/Component.h"

namespace wheels {
class WheelController;
}

namespace game {

// Dark marks on the ground under a tyre that slides: while a wheel of the CarController on
// this object touches the ground with its slip ratio past slipThreshold (locked under hard
// braking, spinning) or its slip angle past sideSlipThreshold degrees, and the vehicle moves,
// the TrailRenderer on this object carries that wheel's strip on to the wheel's contact
// point; once the tyre grips again the strip ends.
class SkidMarks : public engine::Component {
public:
    float slipThreshold = 0.35f;
    float sideSlipThreshold = 12.0f; // degrees
    float minSpeed = 1.0f;           // m/s

    static void describe(engine::TypeBuilder<SkidMarks>& b);

    void update() override;

private:
    bool slides(const wheels::WheelController& wheel) const;
};

} // namespace game
