#pragma once

#include "engine/render/GlBuffer.h"

#include <cstddef>

namespace engine {

// Vertex data written anew every frame (the UI's shapes, the instances of a draw) into one
// vertex buffer that keeps its storage: each write goes after the frame's earlier ones, so a
// draw already issued keeps reading what it was given, and the next frame starts again at the
// beginning. The storage grows (doubling) only when a frame needs more than it has ever
// needed. Needs a current GL context for its whole life.
class GlStreamBuffer {
public:
    GlStreamBuffer();

    // Starts a frame: the next write goes to the beginning.
    void beginFrame() { used_ = 0; }
    // Copies bytes in and returns their offset in the buffer, a multiple of alignment (the
    // size of one vertex, so that a draw can start at offset / alignment). Leaves it bound.
    std::size_t write(const void* data, std::size_t bytes, std::size_t alignment);
    void bind() const { buffer_.bind(); }

private:
    static constexpr std::size_t kInitialBytes = 64 * 1024;

    GlBuffer buffer_;
    std::size_t used_ = 0;
};

} // namespace engine
