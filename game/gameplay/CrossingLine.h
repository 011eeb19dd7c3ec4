#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <string_view>

namespace game {

// What a start line and a finish line share: a trigger volume across the road that fires
// once per enabling, the first time an object of the chosen layer passes through it.
class CrossingLine : public engine::Component {
public:
    // Selects the layer that fires the line (only its highest set bit counts).
    int32_t mask = 0;
    // The line has fired since it was last enabled.
    bool eventon = false;

    // The layer a mask selects: its highest set bit, or -1 for an empty or negative mask.
    static int32_t layermask_to_layer(int32_t layerMask);

    void onEnable() override;
    void onTriggerEnter(engine::SceneObject& other) override;

protected:
    template <class T>
    static void describeLine(engine::TypeBuilder<T>& b);

private:
    // Raises the line's own event (if anyone listens) and writes its log line.
    virtual void fire() = 0;
};

} // namespace game
