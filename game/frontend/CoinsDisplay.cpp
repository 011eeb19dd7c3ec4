/*
 * Shows the coin balance of DataController in a text. start attaches to the change event and draws
 * once; each later change calls showBalance, which reads the balance afresh.
 */
#include "game/frontend/CoinsDisplay.h"

#include "engine/loop/ComponentFaults.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/progress/DataController.h"

#include <string>

namespace game {

void CoinsDisplay::describe(engine::TypeBuilder<CoinsDisplay>& b) { b.field("coinsText", &CoinsDisplay::coinsText); }

void CoinsDisplay::start() {
    DataController::coinsChanged.attach(this, &CoinsDisplay::showBalance);
    // The event tells only of later changes, so the first balance is drawn here.
    showBalance();
}

// The event is static and can outlive this component; left attached, it would call into a
// destroyed object.
void CoinsDisplay::onDestroy() { DataController::coinsChanged.detach(this, &CoinsDisplay::showBalance); }

void CoinsDisplay::showBalance() {
    engine::ui::Text* text = engine::ComponentFaults::reach(*this, coinsText, "coinsText");
    if (!text) return;
    DataController* progress = DataController::instance();
    if (!progress) {
        engine::ComponentFaults::warnOnce(*this, "DataController.instance", "no progress store; no balance to show");
        return;
    }
    text->text = std::to_string(progress->coins());
}

} // namespace game
