#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace engine::ui {

struct PointerEventData;
template <class T>
void describeSelectableFields(TypeBuilder<T>& b);

// How a selectable element looks now, in order of precedence: not interactable, held down
// by the pointer, the selected element of the event system, or none of these.
enum class SelectionState : int32_t { Normal, Pressed, Selected, Disabled };

// The base of elements the player works: buttons, sliders, toggles. It keeps the interactable
// flag, the pointer's press and the state colours the renderer tints targetGraphic with.
class Selectable : public Component {
public:
    // The graphic tinted by the state; when empty, the graphic on the same object.
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};

    bool interactable() const { return interactable_; }
    // Switching it off also gives up the selection, if this element had it.
    void interactable(bool value);
    // Interactable, enabled and on an active object: what pointer input and clicks need.
    bool isInteractable() const;

    // Makes this object the selected element of the event system (when there is one).
    void Select();
    SelectionState state() const;
    // The colour the state tints the graphic with.
    glm::vec4 tint() const;
    // The graphic the state tints: targetGraphic, or the graphic on this object; may be null.
    Graphic* tintedGraphic() const;

    void onDisable() override;

protected:
    Selectable() = default;

    // Pointer input, from UiInput, only while isInteractable(): the pointer went down on
    // the element, moved while held, came up. The base keeps the pressed state and selects.
    virtual void pointerDown(const PointerEventData& pointer);
    virtual void pointerDrag(const PointerEventData& pointer) { (void)pointer; }
    virtual void pointerUp(const PointerEventData& pointer);

private:
    friend class UiInput;
    template <class T>
    friend void describeSelectableFields(TypeBuilder<T>& b);

    bool interactable_ = true;
    bool pressed_ = false;
};

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::SelectionState> {
    using S = engine::ui::SelectionState;
    static constexpr std::string_view typeName = "SelectionState";
    static constexpr std::array<std::pair<std::string_view, S>, 4> values{
        {{"Normal", S::Normal}, {"Pressed", S::Pressed}, {"Selected", S::Selected}, {"Disabled", S::Disabled}}};
};
