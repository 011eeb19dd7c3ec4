#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace game {

// What is being played right now: the level of the current session, and the chosen game
// mode, remembered level and vehicle, which it forwards to the progress store.
class ApplicationController : public engine::Component {
public:
    static inline engine::Ref<ApplicationController> _instance;
    // Level of the current session, counted from 1; 0 until the front end sets it.
    // Held in memory only: it keeps its value across scene loads.
    static inline int32_t SelectedLevel = 0;

    static void describe(engine::TypeBuilder<ApplicationController>& b);

    void awake() override;

    // The registered controller, or the first active one found in the loaded scenes.
    static ApplicationController* instance();

    // Zero-based game-mode index (not a ModeType).
    static int32_t SelectedGameMode();
    static void SelectedGameMode(int32_t value);
    // The remembered level of the current game mode.
    static int32_t LastSelectedLevel();
    static void LastSelectedLevel(int32_t value);
    // Zero-based vehicle index.
    static int32_t SelectedInventoryItem();
    static void SelectedInventoryItem(int32_t value);

    // The front end's choice, for its buttons: the game mode to play, and the level of that
    // mode, which the store remembers as the mode's last selected level.
    void ChooseGameMode(int32_t mode);
    void ChooseLevel(int32_t level);
};

} // namespace game
