#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

// A camera button that announces a camera-change request; nothing in the game listens yet.
class CamSelectButton : public engine::Component {
public:
    using ChangeCam = engine::Event<>;
    static inline ChangeCam _ChangeCam;

    static void describe(engine::TypeBuilder<CamSelectButton>& b);

    void OnClick();
};

} // namespace game
