#pragma once

#include "engine/scene/Component.h"

namespace game {

// The menu's stage: on an object whose children are the garage's vehicles (in the garage's
// order), it shows the player's stored vehicle as the menu opens, so the menu has the vehicle on
// its turntable behind its panels before the garage is ever opened. When a vehicle is shown
// already (the garage chose one) it leaves the stage alone.
class ShowroomStage : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ShowroomStage>& b);

    void start() override;
};

} // namespace game
