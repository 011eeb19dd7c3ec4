#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace game {

// Runs its bindings on its first frame, as a button runs its own when clicked: what a scene
// does as it opens (a level scene chooses its level and hands over to the gameplay scene).
class StartBindings : public engine::Component {
public:
    engine::ui::UiEvent<> onStart;

    static void describe(engine::TypeBuilder<StartBindings>& b);

    void start() override;
};

} // namespace game
