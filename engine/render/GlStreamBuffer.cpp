#include "engine/render/GlStreamBuffer.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace engine {

GlStreamBuffer::GlStreamBuffer() : buffer_(GL_ARRAY_BUFFER) { buffer_.allocate(kInitialBytes, nullptr, GL_STREAM_DRAW); }

std::size_t GlStreamBuffer::write(const void* data, std::size_t bytes, std::size_t alignment) {
    const std::size_t offset = (used_ + alignment - 1) / alignment * alignment;
    if (offset + bytes > buffer_.size()) {
        // A new storage: the driver keeps the old one for the draws that still read it.
        buffer_.allocate(std::max(buffer_.size() * 2, bytes), nullptr, GL_STREAM_DRAW);
        buffer_.write(0, data, bytes);
        used_ = bytes;
        return 0;
    }
    buffer_.write(offset, data, bytes);
    used_ = offset + bytes;
    return offset;
}

} // namespace engine
