#pragma once

#include "engine/scene/Component.h"

namespace game {

// Lets a button show or hide a panel: bound to Show or Hide, it switches its own object on
// or off (the resume button brings back the controls the pause hid).
class PanelSwitch : public engine::Component {
public:
    static void describe(engine::TypeBuilder<PanelSwitch>& b);

    void Show();
    void Hide();
};

} // namespace game
