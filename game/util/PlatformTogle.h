#pragma once

#include "engine/scene/Component.h"
#include "game/util/PlatformOnOff.h"

#include <cstddef>
#include <vector>

namespace game {

// Shows only the objects listed for the platform the game runs on. An entry that names no
// object is skipped (and logged once); the others are still switched.
class PlatformTogle : public engine::Component {
public:
    std::vector<PlatformOnOff> onOffList;

    static void describe(engine::TypeBuilder<PlatformTogle>& b);

    void awake() override;

private:
    // The entry's object; null, logged once, when the entry names none.
    engine::SceneObject* target(std::size_t entry) const;
};

} // namespace game
