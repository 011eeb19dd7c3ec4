/*
 * Raises each side to at least 1, and destroys the target where GlRenderTarget is a complete type.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GlRenderTarget.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(glm::ivec2 size) : size_(std::max(size.x, 1), std::max(size.y, 1)) {}

RenderTexture::~RenderTexture() = default;

} // namespace engine
