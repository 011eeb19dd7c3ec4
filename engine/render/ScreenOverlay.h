#pragma once

#include <glm/vec2.hpp>

namespace engine {

class ScreenPainter;

// Something drawn over the world and the UI each frame (the on-screen driving buttons):
// registered with RenderSystem::addOverlay, told after the UI has been drawn.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // screen is the drawable size in pixels; painter draws in pixels, origin bottom left.
    virtual void drawOverlay(ScreenPainter& painter, glm::ivec2 screen) = 0;
};

} // namespace engine
