/*
 * Holds an on/off state and keeps its check mark and event in step with it. A click flips the
 * state through isOn(value), which leaves the mark to SetIsOnWithoutNotify and then raises the
 * event. The described field is bound to isOn_ itself, so awake shows the mark for an authored
 * value.
 */
#include "engine/ui/Toggle.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/ui/SharedFields.h"
#include "engine/ui/UiEventCodec.h"

namespace engine::ui {

void Toggle::describe(TypeBuilder<Toggle>& b) {
    describeSelectableFields(b);
    b.field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::isOn(bool value) {
    // Setting the value already held raises no event, so a listener that writes the same value
    // back does not loop.
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.invoke(*this, "onValueChanged", isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    showGraphic();
}

// The authored state shows from the start.
void Toggle::awake() { showGraphic(); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (isInteractable()) isOn(!isOn_);
}

void Toggle::showGraphic() const {
    // The mark is hidden by alpha, not disabled, so it keeps its place in the draw order.
    if (Graphic* mark = graphic.get()) mark->canvasAlpha(isOn_ ? 1.0f : 0.0f);
}

} // namespace engine::ui
