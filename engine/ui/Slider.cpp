/*
 * Holds a number within a range and keeps a fill and a handle in step with it. A pointer position
 * becomes a share of the track in dragTo(), then a value in normalizedValue(), and ends in
 * store(), which fits it, saves it and moves the visuals. notifyIfChanged() runs the event only
 * when store() reports a change. The setters for the limits and wholeNumbers send the current
 * value through store() again, so it follows the new rules.
 */
#include "engine/ui/Slider.h"
#include "engine/scene/TypeBuilder.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/SharedFields.h"
#include "engine/ui/UiEventCodec.h"
#include "engine/ui/UiLayout.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

std::string checkRange(float minValue, float maxValue, bool wholeNumbers, float value) {
    if (minValue > maxValue) return fmt::format("minValue {} is above maxValue {}", minValue, maxValue);
    if (value < minValue || value > maxValue)
        return fmt::format("value {} is outside minValue-maxValue ({}-{})", value, minValue, maxValue);
    if (wholeNumbers && value != std::nearbyint(value))
        return fmt::format("value {} is not a whole number, and wholeNumbers is set", value);
    return {};
}

} // namespace

// The fields bind straight to the private members, past the setters that clamp, so the check
// refuses an authored value that a setter would have adjusted. The cast picks the getter among the
// normalizedValue overloads.
void Slider::describe(TypeBuilder<Slider>& b) {
    describeSelectableFields(b);
    b.field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .property("normalizedValue", static_cast<float (Slider::*)() const>(&Slider::normalizedValue))
        .check([](const Slider& s) { return checkRange(s.minValue_, s.maxValue_, s.wholeNumbers_, s.value_); });
}

float Slider::value() const { return value_; }

// The value and visuals are updated before listeners run, so a listener that sets the same value
// again stops at store() and does not loop.
void Slider::value(float input) { notifyIfChanged(store(input)); }

void Slider::SetValueWithoutNotify(float input) { store(input); }

float Slider::normalizedValue() const {
    const float range = maxValue_ - minValue_;
    // An empty range would divide by zero, so one this narrow reads as 0.
    if (std::fabs(range) < 1e-6f) return 0.0f;
    return std::clamp((value_ - minValue_) / range, 0.0f, 1.0f);
}

void Slider::normalizedValue(float share) {
    if (!std::isfinite(share)) return;
    value(minValue_ + (maxValue_ - minValue_) * std::clamp(share, 0.0f, 1.0f));
}

void Slider::minValue(float value) {
    if (!std::isfinite(value)) return;
    minValue_ = value;
    notifyIfChanged(store(value_));
    updateVisuals();
}

void Slider::maxValue(float value) {
    if (!std::isfinite(value)) return;
    // The new limit must be in place before store() refits the value. The visuals are refreshed
    // even when the value stands, because its share moves: 5 is 0.5 of 0-10 but 0.25 of 0-20.
    maxValue_ = value;
    notifyIfChanged(store(value_));
    updateVisuals();
}

void Slider::wholeNumbers(bool value) {
    wholeNumbers_ = value;
    notifyIfChanged(store(value_));
}

// The authored value shows from the start.
void Slider::awake() { updateVisuals(); }

void Slider::pointerDown(const PointerEventData& pointer) {
    // Selection and the pressed state come first, so listeners to the value change already see
    // them.
    Selectable::pointerDown(pointer);
    dragTo(pointer);
}

void Slider::pointerDrag(const PointerEventData& pointer) { dragTo(pointer); }

float Slider::fit(float input) const {
    // Below the minimum first, as a range set upside down in code still gives one answer.
    float fitted = input < minValue_ ? minValue_ : (input > maxValue_ ? maxValue_ : input);
    if (wholeNumbers_) fitted = std::nearbyint(fitted);
    return fitted;
}

bool Slider::store(float input) {
    if (!std::isfinite(input)) return false;
    const float fitted = fit(input);
    if (fitted == value_) return false;
    value_ = fitted;
    updateVisuals();
    return true;
}

void Slider::notifyIfChanged(bool changed) {
    if (changed) onValueChanged.invoke(*this, "onValueChanged", value_);
}

void Slider::updateVisuals() const {
    const float share = normalizedValue();
    const float along = reversed() ? 1.0f - share : share;
    const int i = axis();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 low(0.0f);
        glm::vec2 high(1.0f);
        if (Image* image = fill->getComponent<Image>(); image && image->type == ImageType::Filled) {
            // A Filled image cuts itself, so the anchors stay at full span and it gets the plain
            // share; its own fillOrigin picks the side, not direction.
            image->fillAmount(share);
        } else if (reversed()) {
            // RightToLeft at share 0.25 has along at 0.75, so the fill spans 0.75 to 1.
            low[i] = along;
        } else {
            high[i] = along;
        }
        fill->anchorMin = low;
        fill->anchorMax = high;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 low(0.0f);
        glm::vec2 high(1.0f);
        // Equal anchors pin the handle to one point along the slider, while across it they span
        // the whole parent.
        low[i] = high[i] = along;
        handle->anchorMin = low;
        handle->anchorMax = high;
    }
}

void Slider::dragTo(const PointerEventData& pointer) {
    // The track is the area the handle (or else the fill) moves in.
    const RectTransform* part = handleRect ? handleRect.get() : fillRect.get();
    const SceneObject* track = part && part->sceneObject().parent() ? part->sceneObject().parent() : &sceneObject();
    const Rect rect = UiLayout::screenRect(*track);
    const int i = axis();
    const float length = rect.size()[i];
    if (!(length > 0.0f)) return;
    // On a track that starts at x 100 and is 200 long, a pointer at 150 gives 0.25, which becomes
    // 0.75 for RightToLeft. Past either end the share holds at 0 or 1.
    const float share = std::clamp((pointer.position[i] - rect.min()[i]) / length, 0.0f, 1.0f);
    normalizedValue(reversed() ? 1.0f - share : share);
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// The result indexes a glm::vec2: 0 is x, 1 is y.
int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

} // namespace engine::ui
