#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A buffer object on the graphics card. Every storage the back end asks the driver for goes
// through allocate, which counts them: in a steady frame the count stays where it is, since a
// new storage each frame costs the driver fresh memory (page faults on the main thread).
// Needs a current GL context for its whole life.
class GlBuffer {
public:
    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER.
    explicit GlBuffer(unsigned target);
    ~GlBuffer();
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    // Binds the buffer and gives it a new storage of bytes (data may be null: left undefined);
    // usage: GL_STATIC_DRAW, GL_STREAM_DRAW.
    void allocate(std::size_t bytes, const void* data, unsigned usage);
    // Binds the buffer and copies bytes into its storage at offset (within the storage).
    void write(std::size_t offset, const void* data, std::size_t bytes);
    void bind() const;
    std::size_t size() const { return size_; }

    // Storages given to buffers since the program started.
    static std::uint64_t allocations();

private:
    unsigned target_ = 0;
    unsigned id_ = 0;
    std::size_t size_ = 0;
};

} // namespace engine
