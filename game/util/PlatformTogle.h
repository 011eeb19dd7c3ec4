#pragma once

#include "engine/scene/Component.h"
#include "game/util/PlatformOnOff.h"

#include <vector>

namespace game {

// Shows only the objects listed for the platform the game runs on.
class PlatformTogle : public engine::Component {
public:
    std::vector<PlatformOnOff> onOffList;

    static void describe(engine::TypeBuilder<PlatformTogle>& b);

    void awake() override;
};

} // namespace game
