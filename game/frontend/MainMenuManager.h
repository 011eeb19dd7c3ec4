#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Text;
}

namespace game {

class InventoryController;

// The main menu's panels: one on screen at a time, the ones passed through kept on a stack
// so that a back button returns to the one below. Also shows the coin balance and, when the
// scene asks for it, opens every level and vehicle 1 s after the menu opens.
class MainMenuManager : public engine::Component {
public:
    static constexpr float kUnlockDelay = 1.0f;

    static inline engine::Ref<MainMenuManager> _instance;
    // Every panel; a panel's index here is what the buttons open. 0 is the root panel, 2 the
    // level list.
    std::vector<engine::Ref<engine::SceneObject>> CanvasList;
    // The panels passed through; the last one is on screen.
    std::vector<engine::Ref<engine::SceneObject>> _canvas;
    engine::Ref<engine::ui::Text> CoinsText;
    bool isUnlockFullGame = false;

    static void describe(engine::TypeBuilder<MainMenuManager>& b);

    // The cached menu, or the first one of the loaded scenes when the cache is empty or its
    // component was destroyed; the component never registers itself.
    static MainMenuManager* Instance();

    void start() override;

    // Opens a panel, then asks for the banner.
    void OnclickBtn(int32_t panelIndex);
    // Opens a panel like OnclickBtn, without the banner: despite its name it pushes.
    void MainMenuBackBtnClick(int32_t PanelIndex);
    // Leaves the panel on screen for the one below it; the root panel is never left.
    void BackBTnClik();
    void UnlockAllLevels();
    // Owns every vehicle of the garage, whether or not the garage was opened yet.
    void UnlockInventory();

private:
    // The panel on screen: the top of the stack, null when the stack is empty or it was removed.
    engine::SceneObject* topPanel() const;
    // The garage: its instance once it woke, else the one among the panels, not yet opened.
    InventoryController* garage() const;
    // Hides the panel on screen and shows CanvasList[panelIndex] on top of it; false (logged
    // once) when there is no such panel.
    bool openPanel(int32_t panelIndex);
};

} // namespace game
