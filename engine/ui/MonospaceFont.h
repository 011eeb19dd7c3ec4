#pragma once

#include "engine/ui/FontMetrics.h"

namespace engine::ui {

// A font in which every character has the same advance: a fixed share of the size. It lays
// text out where no font file is loaded (headless runs), and its round numbers make layouts
// easy to check.
class MonospaceFont : public FontMetrics {
public:
    // advanceShare and lineShare are shares of the pixel size.
    explicit MonospaceFont(float advanceShare = 0.5f, float lineShare = 1.0f)
        : advanceShare_(advanceShare), lineShare_(lineShare) {}

    float advance(char32_t, float pixelSize) const override { return advanceShare_ * pixelSize; }
    float lineHeight(float pixelSize) const override { return lineShare_ * pixelSize; }

private:
    float advanceShare_;
    float lineShare_;
};

} // namespace engine::ui
