#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// An on/off switch: a click on an active, interactable toggle flips isOn. Every change of
// isOn runs onValueChanged with the new value (bindings, then listeners) and shows graphic,
// the check mark, only while the toggle is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    static void describe(TypeBuilder<Toggle>& b);

    bool isOn() const { return isOn_; }
    // Runs onValueChanged when the value changes.
    void isOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void awake() override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    void showGraphic() const;

    bool isOn_ = true;
};

} // namespace engine::ui
