#pragma once

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game::Quillmore {

// Starts the publisher bridge as it is created and repeats the handler registration during
// the first seconds: "SetHandler" at 0, 1, 2 and 3 s, the wait time just before the one at 1 s.
// Its object is kept across scene loads; every copy starts the sequence again.
class UseOfPrefListner : public engine::Component {
public:
    static void describe(engine::TypeBuilder<UseOfPrefListner>& b);

    void awake() override;

    void SetWaitTimer();
    void SetHandler();
};

} // namespace game::Quillmore
