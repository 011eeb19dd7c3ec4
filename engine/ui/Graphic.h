#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

#include <glm/vec4.hpp>

namespace engine::ui {

// Something the UI draws in its rectangle: an image or a text. Graphics are what pointer
// input hits (raycastTarget).
class Graphic : public Component {
public:
    // RGBA, each 0-1; buttons tint it by their state (Selectable::tint).
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether a pointer over it hits it (and so whatever handles clicks on it or above it).
    bool raycastTarget = true;

    // A further alpha factor, 0-1, set by the engine (a toggle hides its check mark with it).
    float canvasAlpha() const { return canvasAlpha_; }
    void canvasAlpha(float alpha);

    Rect screenRect() const;

protected:
    Graphic() = default;

private:
    float canvasAlpha_ = 1.0f;
};

} // namespace engine::ui
