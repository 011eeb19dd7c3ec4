#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Text;
}

namespace game {

// Shows the player's coin balance in its text from its first frame on, and again whenever
// the balance changes (a reward paid while it is shown counts up at once).
class CoinsDisplay : public engine::Component {
public:
    engine::Ref<engine::ui::Text> coinsText;

    static void describe(engine::TypeBuilder<CoinsDisplay>& b);

    void start() override;
    void onDestroy() override;

private:
    void showBalance();
};

} // namespace game
