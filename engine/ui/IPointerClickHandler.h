#pragma once

namespace engine::ui {

struct PointerEventData;

// Implemented by components that hear clicks on their object: a pointer pressed and released
// over the same element, or a scenario's click. Every enabled handler on the clicked object
// hears it, in component order, whether or not a button there is interactable.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;

protected:
    virtual ~IPointerClickHandler() = default;
};

} // namespace engine::ui
