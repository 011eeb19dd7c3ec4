#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace engine::ui {

// Which way the value grows across the slider.
enum class SliderDirection : int32_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue that the player drags. Every change of the value
// runs onValueChanged with the new value (bindings, then listeners); setting the value it
// holds already changes nothing and runs nothing. The slider keeps fillRect (stretched from
// the start to the value, or its Filled image's fillAmount) and handleRect (at the value) in
// step with the value.
class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    static void describe(TypeBuilder<Slider>& b);

    // Always within minValue..maxValue, a whole number when wholeNumbers is set.
    float value() const;
    // Clamps and rounds the value (halves to even), then runs onValueChanged if it changed.
    // A value that is not finite is ignored.
    void value(float input);
    void SetValueWithoutNotify(float input);
    // The value as a share of the range, 0-1 (0 when the range is empty).
    float normalizedValue() const;
    void normalizedValue(float share);

    float minValue() const { return minValue_; }
    // Changing the range keeps the value inside it, which may run onValueChanged.
    void minValue(float value);
    float maxValue() const { return maxValue_; }
    void maxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void wholeNumbers(bool value);

    void awake() override;

protected:
    void pointerDown(const PointerEventData& pointer) override;
    void pointerDrag(const PointerEventData& pointer) override;

private:
    float fit(float input) const;
    // Sets the stored value; true when it changed.
    bool store(float input);
    void notifyIfChanged(bool changed);
    void updateVisuals() const;
    // The value under a pointer position, along the slider's track.
    void dragTo(const PointerEventData& pointer);
    bool reversed() const;
    int axis() const;

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace engine::ui

template <>
struct engine::EnumTraits<engine::ui::SliderDirection> {
    using D = engine::ui::SliderDirection;
    static constexpr std::string_view typeName = "SliderDirection";
    static constexpr std::array<std::pair<std::string_view, D>, 4> values{{{"LeftToRight", D::LeftToRight},
                                                                           {"RightToLeft", D::RightToLeft},
                                                                           {"BottomToTop", D::BottomToTop},
                                                                           {"TopToBottom", D::TopToBottom}}};
};
