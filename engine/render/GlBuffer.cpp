/*
 * Wraps one buffer object and counts the storages requested for all of them. allocate replaces the
 * storage and records its size, while write fills part of the existing one and leaves size and
 * count alone.
 */
#include "engine/render/GlBuffer.h"

#include <epoxy/gl.h>

#include <atomic>

namespace engine {
namespace {

std::atomic<std::uint64_t> allocationCount{0};

} // namespace

GlBuffer::GlBuffer(unsigned target) : target_(target) { glGenBuffers(1, &id_); }

GlBuffer::~GlBuffer() { glDeleteBuffers(1, &id_); }

void GlBuffer::allocate(std::size_t bytes, const void* data, unsigned usage) {
    bind();
    glBufferData(target_, static_cast<GLsizeiptr>(bytes), data, usage);
    size_ = bytes;
    ++allocationCount;
}

void GlBuffer::write(std::size_t offset, const void* data, std::size_t bytes) {
    bind();
    // The range must lie within size_, or GL raises an error and copies nothing.
    glBufferSubData(target_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void GlBuffer::bind() const { glBindBuffer(target_, id_); }

std::uint64_t GlBuffer::allocations() { return allocationCount.load(); }

} // namespace engine
