#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks the objects of the garage in the menu scene; it holds nothing and does nothing.
class GarageThings : public engine::Component {
public:
    static void describe(engine::TypeBuilder<GarageThings>& b);
};

} // namespace game
